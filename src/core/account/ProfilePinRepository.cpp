/*
 * Checks the exit PIN against a salted hash and slows down guessing. An attempt first asks
 * lockRemaining whether a lock-out runs, then verifies the PIN, and then either clears the counted
 * failures or adds one and perhaps starts a lock-out. The count and the lock's end on the wall
 * clock live in the preferences; a process-wide record holds the same lock's end on the monotonic
 * clock. The free functions at the end build a repository for each call, and those that change the
 * PIN or try one then signal kidsLockChanges.
 */
#include "ProfilePinRepository.h"

#include "base/ChangeNotifier.h"
#include "base/Clock.h"
#include "base/MonotonicClock.h"
#include "core/storage/KeyValueStore.h"
#include "KidsLock.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <stdexcept>

namespace zel {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

QString pinKey(const char *key) { return QString::fromLatin1(key); }

// The order, the separator and the hex form are part of what is stored: change one and a PIN set
// earlier no longer verifies.
QString pinHash(const QString &salt, const QString &pin)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char(':') + pin).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString newPinSalt()
{
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words))
                                   .toBase64(QByteArray::Base64UrlEncoding));
}

// 30 s for the 5th failure, doubling up to the 8th; 5 minutes from the 9th.
constexpr qint64 kLongestLockFailures = 9;

// Needs at least 5 failures, as fewer would make the shift count negative: 5 gives 30 s, 6 gives
// 60 s, 8 gives 240 s.
milliseconds lockOutFor(qint64 failures)
{
    if (failures >= kLongestLockFailures)
        return seconds(300);
    return seconds(30) * (1 << (failures - 5));
}

// The lock-out this process set or met, timed on the monotonic clock: moving the wall
// clock either way neither ends it early nor stretches it. Only its stored end (on the
// wall clock) survives a restart.
struct RunningPinLock {
    // Compared by address only, so that one store's lock is not taken for another's.
    const KeyValueStore *store = nullptr;
    // The end as last written to the preferences; another value there means this record does not
    // describe the stored lock.
    qint64 storedUntil = 0;
    milliseconds monotonicEnd{0};
};

std::optional<RunningPinLock> g_runningPinLock;

// The wall and monotonic clocks drift apart by milliseconds; a stored end this close to
// the running one is left alone rather than written on every look.
constexpr milliseconds kStoredLockSlack = seconds(1);

}

bool isValidProfilePin(const QString &pin)
{
    // Compares with the ASCII range because QChar::isDigit would also accept the digits of other
    // scripts.
    return pin.size() == 4 && std::all_of(pin.begin(), pin.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

ProfilePinRepository::ProfilePinRepository(KeyValueStore &preferences, Clock &clock)
    : m_preferences(preferences), m_clock(clock)
{
}

bool ProfilePinRepository::hasPin() const { return m_preferences.contains(pinKey(kHashKey)); }

void ProfilePinRepository::setPin(const QString &pin)
{
    if (!isValidProfilePin(pin))
        throw std::invalid_argument("pin: must be a 4-digit numeric PIN");
    const QString salt = newPinSalt();
    m_preferences.writeMany({{pinKey(kSaltKey), salt},
                             {pinKey(kHashKey), pinHash(salt, pin)},
                             {pinKey(kAttemptsKey), QJsonValue(QJsonValue::Undefined)},
                             {pinKey(kLockUntilKey), QJsonValue(QJsonValue::Undefined)}});
}

void ProfilePinRepository::clearPin()
{
    const QJsonValue removed(QJsonValue::Undefined);
    m_preferences.writeMany({{pinKey(kHashKey), removed},
                             {pinKey(kSaltKey), removed},
                             {pinKey(kAttemptsKey), removed},
                             {pinKey(kLockUntilKey), removed}});
}

bool ProfilePinRepository::verifyPin(const QString &pin) const
{
    const std::optional<QString> hash = m_preferences.getString(pinKey(kHashKey));
    const std::optional<QString> salt = m_preferences.getString(pinKey(kSaltKey));
    if (!hash || !salt)
        return false;
    return pinHash(*salt, pin) == *hash;
}

std::optional<milliseconds> ProfilePinRepository::lockRemaining()
{
    const std::optional<qint64> until = m_preferences.getInt(pinKey(kLockUntilKey));
    if (!until)
        return std::nullopt;
    const qint64 now = m_clock.nowMs();
    const bool running = g_runningPinLock && g_runningPinLock->store == &m_preferences
                         && g_runningPinLock->storedUntil == *until;
    milliseconds remaining;
    if (running) {
        remaining = g_runningPinLock->monotonicEnd - monotonicNow();
    } else {
        const std::optional<qint64> failures = m_preferences.getInt(pinKey(kAttemptsKey));
        // A count of 4 or fewer, or none, takes the longest length, which also keeps lockOutFor
        // within its range. With 6 failures and a stored end 10 minutes ahead, the wait is cut to
        // 60 s.
        const milliseconds length = lockOutFor(failures && *failures > kFreeAttempts ? *failures : kLongestLockFailures);
        remaining = std::min(milliseconds(*until - now), length);
    }
    if (remaining <= milliseconds(0)) {
        // Only the end is removed. The failure count stays, so after a 5th failure and its 30 s, a
        // 6th wrong PIN brings 60 s.
        m_preferences.remove(pinKey(kLockUntilKey));
        g_runningPinLock.reset();
        return std::nullopt;
    }
    // The stored end follows the running lock, so a restart after the wall clock moved
    // still finds it as it runs.
    qint64 storedUntil = *until;
    // With 20 s left and the wall clock moved an hour ahead, the stored end becomes the new time
    // plus 20 s.
    if (std::chrono::abs(milliseconds(now + remaining.count() - storedUntil)) > kStoredLockSlack) {
        storedUntil = now + remaining.count();
        m_preferences.setInt(pinKey(kLockUntilKey), storedUntil);
    }
    // A running lock keeps its first monotonic end; one met in the preferences becomes the running
    // lock here, so later calls no longer depend on the wall clock.
    const milliseconds monotonicEnd = running ? g_runningPinLock->monotonicEnd : monotonicNow() + remaining;
    g_runningPinLock = RunningPinLock{&m_preferences, storedUntil, monotonicEnd};
    return remaining;
}

PinAttemptResult ProfilePinRepository::attemptPin(const QString &pin)
{
    // Comes before the comparison, so during a lock-out even the right PIN is refused and a wrong
    // one is not counted.
    if (const std::optional<milliseconds> remaining = lockRemaining())
        return {PinAttemptStatus::lockedOut, remaining};
    if (verifyPin(pin)) {
        const QJsonValue removed(QJsonValue::Undefined);
        m_preferences.writeMany({{pinKey(kAttemptsKey), removed}, {pinKey(kLockUntilKey), removed}});
        return {PinAttemptStatus::success, std::nullopt};
    }
    // A negative stored count is raised to 0 first, so it cannot grant extra free attempts.
    const qint64 failures = std::max<qint64>(m_preferences.getInt(pinKey(kAttemptsKey)).value_or(0), 0) + 1;
    if (failures <= kFreeAttempts) {
        m_preferences.setInt(pinKey(kAttemptsKey), failures);
        return {PinAttemptStatus::incorrect, std::nullopt};
    }
    const milliseconds lockOut = lockOutFor(failures);
    const qint64 until = m_clock.nowMs() + lockOut.count();
    m_preferences.writeMany({{pinKey(kAttemptsKey), failures}, {pinKey(kLockUntilKey), until}});
    // Holds the same end as the one just written, which is how lockRemaining recognises this lock
    // as running.
    g_runningPinLock = RunningPinLock{&m_preferences, until, monotonicNow() + lockOut};
    return {PinAttemptStatus::lockedOut, lockOut};
}

bool hasProfileSwitchPin() { return ProfilePinRepository(appPreferences(), appClock()).hasPin(); }

void setProfileSwitchPin(const QString &pin)
{
    ProfilePinRepository(appPreferences(), appClock()).setPin(pin);
    emit kidsLockChanges().changed();
}

void clearProfileSwitchPin()
{
    ProfilePinRepository(appPreferences(), appClock()).clearPin();
    emit kidsLockChanges().changed();
}

std::optional<std::chrono::milliseconds> profileSwitchPinLockRemaining()
{
    return ProfilePinRepository(appPreferences(), appClock()).lockRemaining();
}

PinAttemptResult attemptProfileSwitchPin(const QString &pin)
{
    const PinAttemptResult result = ProfilePinRepository(appPreferences(), appClock()).attemptPin(pin);
    emit kidsLockChanges().changed();
    return result;
}

}

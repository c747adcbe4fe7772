/*
 * Keeps a salted hash of a 4-digit PIN in the preferences, together with a failure counter and the
 * time a lock-out ends. An attempt first asks whether a lock is running, then compares hashes, and
 * then either clears the counter and lock or counts the failure and perhaps starts a longer lock.
 * All state lives in the store, which is why the free functions at the end can build a repository
 * for a single call.
 */
#include "ProfilePinRepository.h"

#include "base/Clock.h"
#include "core/storage/KeyValueStore.h"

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

// Setting and verifying both go through here. A change to the separator, the encoding or the
// digest would make hashes already stored stop matching.
QString pinHash(const QString &salt, const QString &pin)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char(':') + pin).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString newPinSalt()
{
    // Four 32-bit words give 16 random bytes, which become 24 characters of URL-safe Base64.
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words))
                                   .toBase64(QByteArray::Base64UrlEncoding));
}

// 30 s for the 5th failure, doubling up to the 8th; 5 minutes from the 9th.
constexpr qint64 kLongestLockFailures = 9;

milliseconds lockOutFor(qint64 failures)
{
    if (failures >= kLongestLockFailures)
        return seconds(300);
    // Needs at least 5 failures, as a smaller count would shift by a negative number. 5 gives 30
    // s, 6 gives 60 s, 7 gives 120 s and 8 gives 240 s.
    return seconds(30) * (1 << (failures - 5));
}

}

bool isValidProfilePin(const QString &pin)
{
    // Compares with '0' to '9' directly, so digits of other scripts are refused. "0042" is valid,
    // as leading zeros count.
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
    // Salt and hash belong together and go out in one batch. The undefined values drop the old
    // counter and lock, so a new PIN starts with no failures.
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
    const qint64 now = m_clock.nowMs();
    if (!until || *until <= now)
        return std::nullopt;
    const std::optional<qint64> failures = m_preferences.getInt(pinKey(kAttemptsKey));
    // The longest wait this failure count can justify. With a missing or too small counter the
    // 5-minute limit applies.
    const milliseconds length = lockOutFor(failures && *failures > kFreeAttempts ? *failures : kLongestLockFailures);
    if (milliseconds(*until - now) <= length)
        return milliseconds(*until - now);
    // More time is left than the lock could have had, as after the clock was set back. With 5
    // failures and an hour left, the end moves to 30 s from now.
    m_preferences.setInt(pinKey(kLockUntilKey), now + length.count());
    return length;
}

PinAttemptResult ProfilePinRepository::attemptPin(const QString &pin)
{
    // Checked before the PIN, so during a lock even the right PIN is turned away and no failure is
    // added.
    if (const std::optional<milliseconds> remaining = lockRemaining())
        return {PinAttemptStatus::lockedOut, remaining};
    if (verifyPin(pin)) {
        const QJsonValue removed(QJsonValue::Undefined);
        m_preferences.writeMany({{pinKey(kAttemptsKey), removed}, {pinKey(kLockUntilKey), removed}});
        return {PinAttemptStatus::success, std::nullopt};
    }
    // A missing or negative counter counts as 0. The counter outlives an expired lock, so a wrong
    // PIN after the 30 s lock is failure 6 and locks for 60 s.
    const qint64 failures = std::max<qint64>(m_preferences.getInt(pinKey(kAttemptsKey)).value_or(0), 0) + 1;
    if (failures <= kFreeAttempts) {
        m_preferences.setInt(pinKey(kAttemptsKey), failures);
        return {PinAttemptStatus::incorrect, std::nullopt};
    }
    const milliseconds lockOut = lockOutFor(failures);
    m_preferences.writeMany({{pinKey(kAttemptsKey), failures}, {pinKey(kLockUntilKey), m_clock.nowMs() + lockOut.count()}});
    return {PinAttemptStatus::lockedOut, lockOut};
}

bool hasProfileSwitchPin() { return ProfilePinRepository(appPreferences(), appClock()).hasPin(); }

void setProfileSwitchPin(const QString &pin) { ProfilePinRepository(appPreferences(), appClock()).setPin(pin); }

void clearProfileSwitchPin() { ProfilePinRepository(appPreferences(), appClock()).clearPin(); }

std::optional<std::chrono::milliseconds> profileSwitchPinLockRemaining()
{
    return ProfilePinRepository(appPreferences(), appClock()).lockRemaining();
}

PinAttemptResult attemptProfileSwitchPin(const QString &pin)
{
    return ProfilePinRepository(appPreferences(), appClock()).attemptPin(pin);
}

}

#include "KidsLockKeychain.h"

#include "base/ChangeNotifier.h"
#include "core/account/KidsLock.h"
#include "core/account/ProfilePinRepository.h"
#include "core/storage/KeyValueStore.h"
#include "core/storage/SecureStore.h"
#include "core/utils/UncaughtErrors.h"
#include "features/auth/data/AuthRepository.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <memory>

namespace zel {
namespace {

const QLatin1String kLockValuesMember("values");

QString lockKey() { return QString::fromLatin1(kKidsLockKeychainKey); }

QJsonObject heldLock(const KeyValueStore &preferences)
{
    QJsonObject values;
    for (const QString &key : kidsLockKeys()) {
        if (const std::optional<QJsonValue> value = preferences.value(key))
            values.insert(key, *value);
    }
    return values;
}

// The entry is the session's: its stamp names the session's account, at the files' order.
QByteArray lockRecordText(const KeyValueStore &preferences, const QString &account)
{
    QJsonObject values = heldLock(preferences);
    QJsonObject stamp = values.value(QLatin1String(kKidsLockStampKey)).toObject();
    stamp.insert(QStringLiteral("account"), account);
    values.insert(QLatin1String(kKidsLockStampKey), stamp);
    return QJsonDocument(QJsonObject{{kLockValuesMember, values}}).toJson(QJsonDocument::Compact);
}

// A stored lock is taken only as the app writes one: the PIN's verifier as text, its
// counters as numbers, the remembered profiles as an object of ids.
bool isWellFormedLock(const QJsonObject &values)
{
    for (const char *text : {ProfilePinRepository::kHashKey, ProfilePinRepository::kSaltKey}) {
        if (values.contains(QLatin1String(text)) && !values.value(QLatin1String(text)).isString())
            return false;
    }
    for (const char *number : {ProfilePinRepository::kAttemptsKey, ProfilePinRepository::kLockUntilKey}) {
        if (values.contains(QLatin1String(number)) && !values.value(QLatin1String(number)).isDouble())
            return false;
    }
    const QJsonValue stamp = values.value(QLatin1String(kKidsLockStampKey));
    if (!stamp.isUndefined() && !stamp.isObject())
        return false;
    const QJsonValue profiles = values.value(QLatin1String(kActiveProfileByAccountKey));
    if (profiles.isUndefined())
        return true;
    if (!profiles.isObject())
        return false;
    const QJsonObject byAccount = profiles.toObject();
    return std::all_of(byAccount.begin(), byAccount.end(), [](const QJsonValue &id) { return id.isString(); });
}

std::optional<QJsonObject> lockValuesOf(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonValue values = document.object().value(kLockValuesMember);
    if (!document.isObject() || !values.isObject() || !isWellFormedLock(values.toObject()))
        return std::nullopt;
    return values.toObject();
}

// The keychain's entry says nothing: the files' lock still stands when the account
// stamped it; otherwise no copy is to be believed and the account's profile is chosen
// again (see markKidsLockUntrusted).
void distrustUnlessTheFilesAreTheAccounts(const KeyValueStore &preferences, const QString &account)
{
    if (isKidsLockOf(heldLock(preferences), account))
        return;
    qWarning() << "no copy of the kids lock can be believed; a kids profile is chosen again";
    markKidsLockUntrusted(account);
}

QCoro::Task<void> writeLockRecord(SecureStore &keychain, QByteArray text, std::weak_ptr<QByteArray> written)
{
    try {
        co_await keychain.write(lockKey(), QString::fromUtf8(text));
    } catch (const SecureStoreException &failure) {
        qWarning().noquote() << "the kids lock could not be kept in the keychain:" << failure.text();
        // Tried again at the next change.
        if (const std::shared_ptr<QByteArray> memo = written.lock())
            memo->clear();
    }
}

}

QCoro::Task<void> restoreKidsLockFromKeychain(SecureStore &keychain, KeyValueStore &preferences, const AuthRepository &auth)
{
    if (!auth.currentSession())
        co_return;
    const QString account = auth.currentSession()->userId;
    std::optional<QString> stored;
    try {
        stored = co_await keychain.read(lockKey());
    } catch (const SecureStoreException &failure) {
        qWarning().noquote() << "the kids lock could not be read from the keychain:" << failure.text();
        distrustUnlessTheFilesAreTheAccounts(preferences, account);
        co_return;
    }
    if (!stored)
        co_return;
    const std::optional<QJsonObject> values = lockValuesOf(*stored);
    if (!values) {
        qWarning() << "the kids lock in the keychain is damaged";
        distrustUnlessTheFilesAreTheAccounts(preferences, account);
        co_return;
    }
    // Only the newest copy of this account's lock replaces the one the files hold: an
    // entry left by a write that failed, an empty one or another account's stays unused.
    // Files another account changed last are not this account's copy at all.
    const QJsonObject held = heldLock(preferences);
    if (kidsLockAccount(*values) != account
        || (isKidsLockOf(held, account) && kidsLockOrder(*values) <= kidsLockOrder(held))) {
        qInfo() << "the kids lock in the keychain is not newer than the files' for this account; the files' stays";
        co_return;
    }
    QList<std::pair<QString, QJsonValue>> changes;
    for (const QString &key : kidsLockKeys())
        changes.append({key, values->value(key)}); // an absent key is removed
    preferences.writeMany(changes);
}

void keepKidsLockInKeychain(SecureStore &keychain, KeyValueStore &preferences, AuthRepository &auth)
{
    auto written = std::make_shared<QByteArray>();
    const auto keep = [&keychain, &preferences, &auth, written] {
        // A lock nobody can believe is not made believable by copying it: the entry
        // stays as it is until the account's profile has been chosen again.
        if (!auth.currentSession() || isKidsLockUntrusted(auth.currentSession()->userId))
            return;
        QByteArray text = lockRecordText(preferences, auth.currentSession()->userId);
        if (text == *written)
            return;
        *written = text;
        startReportingFailure(writeLockRecord(keychain, std::move(text), written), QStringLiteral("kids lock keeping"));
    };
    // Every change is stamped before any copy of it is written.
    QObject::connect(&kidsLockChanges(), &ChangeNotifier::changed, &auth, [&preferences, &auth, keep] {
        stampKidsLock(preferences, auth.currentSession() ? auth.currentSession()->userId : QString());
        keep();
    });
    QObject::connect(&auth, &AuthRepository::authState, &auth, [keep, &keychain, written](AuthEvent event) {
        if (event == AuthEvent::authenticated) {
            keep();
            return;
        }
        // It goes with the session; the files keep their copy for the next sign-in.
        written->clear();
        startReportingFailure(keychain.remove(lockKey()), QStringLiteral("kids lock removal"));
    });
    keep();
}

}

/*
 * Keeps the stamp that orders the copies of the kids lock, and a set of accounts whose lock could
 * not be believed. The readers take a JSON object keyed like the preferences, so the same
 * functions judge a stored copy and the lock held now. stampKidsLock moves the order on, and
 * isNewerKidsLock compares two orders.
 */
#include "KidsLock.h"

#include "base/ChangeNotifier.h"
#include "base/ProcessServices.h"
#include "core/storage/KeyValueStore.h"
#include "ProfilePinRepository.h"

#include <QSet>
#include <algorithm>

namespace zel {

namespace {

const QLatin1String kStampAccount("account");
const QLatin1String kStampOrder("order");

QJsonObject stampOf(const QJsonObject &values)
{
    return values.value(QLatin1String(kKidsLockStampKey)).toObject();
}

QSet<QString> &untrustedAccounts()
{
    return ProcessServices::get([] { return std::make_unique<QSet<QString>>(); });
}

}

QStringList kidsLockKeys()
{
    return {QString::fromLatin1(ProfilePinRepository::kHashKey), QString::fromLatin1(ProfilePinRepository::kSaltKey),
            QString::fromLatin1(ProfilePinRepository::kAttemptsKey),
            QString::fromLatin1(ProfilePinRepository::kLockUntilKey), QString::fromLatin1(kActiveProfileByAccountKey),
            QString::fromLatin1(kKidsLockStampKey)};
}

ChangeNotifier &kidsLockChanges()
{
    return ProcessServices::get([] { return std::make_unique<ChangeNotifier>(); });
}

qint64 kidsLockOrder(const QJsonObject &values)
{
    const QJsonValue order = stampOf(values).value(kStampOrder);
    // A fractional order such as 1.5 makes toInteger give its default, so it reads as -1, like a
    // negative or missing one.
    return order.isDouble() && order.toInteger(-1) >= 0 ? order.toInteger(-1) : -1;
}

QString kidsLockAccount(const QJsonObject &values)
{
    return stampOf(values).value(kStampAccount).toString();
}

bool isNewerKidsLock(const QJsonObject &copy, const QJsonObject &held)
{
    const qint64 copyOrder = kidsLockOrder(copy);
    const qint64 heldOrder = kidsLockOrder(held);
    if (copyOrder < 0 && heldOrder < 0)
        return true;
    // Equal orders keep the held lock: a copy at 3 does not replace a held 3, one at 4 does, and
    // an unstamped copy (-1) loses to a stamped lock.
    return copyOrder > heldOrder;
}

void stampKidsLock(KeyValueStore &preferences, const QString &account)
{
    QJsonObject held;
    held.insert(QLatin1String(kKidsLockStampKey),
                preferences.value(QString::fromLatin1(kKidsLockStampKey)).value_or(QJsonValue()));
    // A missing or damaged stamp counts as 0, so the first stamp gets order 1, and the one after 7
    // gets 8.
    const QJsonObject stamp{{kStampAccount, account}, {kStampOrder, std::max<qint64>(kidsLockOrder(held), 0) + 1}};
    preferences.setValue(QString::fromLatin1(kKidsLockStampKey), stamp);
}

bool isKidsLockOf(const QJsonObject &values, const QString &account)
{
    return !account.isEmpty() && kidsLockAccount(values) == account && kidsLockOrder(values) >= 0;
}

void markKidsLockUntrusted(const QString &account) { untrustedAccounts().insert(account); }

bool isKidsLockUntrusted(const QString &account) { return untrustedAccounts().contains(account); }

void forgetUntrustedKidsLock(const QString &account) { untrustedAccounts().remove(account); }

}

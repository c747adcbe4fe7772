#pragma once

#include <QJsonObject>
#include <QStringList>

namespace zel {

class ChangeNotifier;
class KeyValueStore;

// The profile each account last watched as, one id per account ("" for none: sample mode
// and guests), so that a restart does not leave a kids profile for the adult one.
inline constexpr auto kActiveProfileByAccountKey = "profile.active_by_account";

// Every copy of the kids lock says whose it is and where it stands among the lock's
// changes: {"account": id, "order": n}, n one more at every change. A copy is believed over
// another only when its order is higher, so an older copy (a write that failed or did not
// finish), an empty one or another account's never brings back a PIN since changed.
inline constexpr auto kKidsLockStampKey = "kids_lock.stamp";

// The preferences that make the kids lock: the exit PIN's verifier with its counted
// failures, the profile each account last watched as, and the stamp.
QStringList kidsLockKeys();

// Tells the copies of the kids lock kept elsewhere that its preferences were written.
ChangeNotifier &kidsLockChanges();

// The stamp's order in a copy of the lock's values; -1 for a copy without one (damaged,
// empty, or kept before copies were stamped).
qint64 kidsLockOrder(const QJsonObject &values);
// The account a copy's stamp names ("" for none).
QString kidsLockAccount(const QJsonObject &values);
// Whether a copy of the lock is to replace the lock held now: its order is higher; two
// copies kept before stamps existed keep the old rule (the copy wins).
bool isNewerKidsLock(const QJsonObject &copy, const QJsonObject &held);
// Stamps the lock held in the preferences as changed now by the account.
void stampKidsLock(KeyValueStore &preferences, const QString &account);
// Whether the files' lock is the account's own: stamped by it.
bool isKidsLockOf(const QJsonObject &values, const QString &account);

// An account whose lock no copy could be believed at this start (the keychain's entry
// unreadable or damaged, the files' lock not stamped by the account): its profile is
// chosen anew from its list, a kids profile first, and until then none is asked for.
// Held for this process only; forgotten once a profile was chosen.
void markKidsLockUntrusted(const QString &account);
bool isKidsLockUntrusted(const QString &account);
void forgetUntrustedKidsLock(const QString &account);

}

#pragma once

#include <QCoroTask>

namespace zel {

class AuthRepository;
class KeyValueStore;
class SecureStore;

// The kids lock goes with the session: a service session keeps it in the keychain as a
// second entry beside the session's, so a session restored from the keychain restores its
// lock even when the preferences and their copies are gone. The files keep copies.
inline constexpr auto kKidsLockKeychainKey = "zel.kids_lock.v1";

// With a restored session, puts the keychain's lock into the preferences over what the
// files hold when it is this account's and newer than theirs (see kKidsLockStampKey). A
// session stored by an older version has no lock entry: the files' lock stays. An entry
// that cannot be read or is damaged leaves the files' lock when the account stamped it;
// otherwise the account's lock is untrusted (markKidsLockUntrusted) and its profile is
// chosen again, a kids profile first (see keepActiveProfilePerAccount).
QCoro::Task<void> restoreKidsLockFromKeychain(SecureStore &keychain, KeyValueStore &preferences, const AuthRepository &auth);

// From now on stamps every change of the lock and writes the lock to the keychain whenever
// it changes while a session is signed in, and at each sign-in and now; a write that
// failed is made again at the next change. A sign-out removes it with the session.
void keepKidsLockInKeychain(SecureStore &keychain, KeyValueStore &preferences, AuthRepository &auth);

}

#pragma once

#include "core/network/TokenStore.h"
#include "core/storage/SecureStore.h"
#include "features/auth/controllers/KidsLockKeychain.h"
#include "RunTask.h"

namespace zel::test {

// The session the application keeps in the keyring of the test's session bus, which
// every program on that bus shares: tests read it and start each case without one.
inline KeychainSecureStore appKeyring() { return KeychainSecureStore(QStringLiteral("zelvanta")); }

inline std::optional<QString> keyringSession()
{
    KeychainSecureStore keyring = appKeyring();
    return runTask(keyring.read(QLatin1String(TokenStore::kSessionKey)));
}

// The kids lock kept beside the session, as the application wrote it.
inline std::optional<QString> keyringKidsLock()
{
    KeychainSecureStore keyring = appKeyring();
    return runTask(keyring.read(QLatin1String(kKidsLockKeychainKey)));
}

// The session and the kids lock kept beside it.
inline void clearKeyringSession()
{
    KeychainSecureStore keyring = appKeyring();
    runTask(keyring.remove(QLatin1String(TokenStore::kSessionKey)));
    runTask(keyring.remove(QLatin1String(kKidsLockKeychainKey)));
}

}

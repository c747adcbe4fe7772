#include "PlatformLayers.h"

#include "core/account/KidsLock.h"
#include "core/platform/ExternalLinkPort.h"
#include "core/storage/JsonFileKeyValueStore.h"
#include "core/storage/KeyValueStore.h"
#include "core/storage/SecureStore.h"
#include "core/sync/ConnectivityPort.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/auth/data/DemoProfileRepository.h"

namespace zel {

void registerPlatformLayers()
{
    connectivityPort();
    appSecureStore();
    appPreferences();
    // The kids lock, and the sample account with its profiles: losing the preferences
    // file must not open an adult profile without the PIN. (A service session keeps the
    // lock in the keychain too.)
    // A copy older than the restored lock (one that could not be rewritten) stays unused.
    keepAppPreferencesApart(kidsLockKeys() + QStringList{QString::fromLatin1(DemoAuthRepository::kSessionKey),
                                                         QString::fromLatin1(DemoProfileRepository::kProfilesKey)},
                            isNewerKidsLock);
    externalLinkPort();
}

}

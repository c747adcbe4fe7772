#include "PlatformLayers.h"

#include "core/account/ProfilePinRepository.h"
#include "core/platform/ExternalLinkPort.h"
#include "core/storage/JsonFileKeyValueStore.h"
#include "core/storage/KeyValueStore.h"
#include "core/storage/SecureStore.h"
#include "core/sync/ConnectivityPort.h"
#include "features/auth/controllers/ActiveProfileKeeper.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/auth/data/DemoProfileRepository.h"

namespace zel {

void registerPlatformLayers()
{
    connectivityPort();
    appSecureStore();
    appPreferences();
    // The kids lock: the exit PIN with its counted failures, the profile each account
    // last watched as, and the sample account with its profiles. Losing the preferences
    // file must not open an adult profile without the PIN.
    keepAppPreferencesApart({QString::fromLatin1(ProfilePinRepository::kHashKey),
                             QString::fromLatin1(ProfilePinRepository::kSaltKey),
                             QString::fromLatin1(ProfilePinRepository::kAttemptsKey),
                             QString::fromLatin1(ProfilePinRepository::kLockUntilKey),
                             QString::fromLatin1(kActiveProfileByAccountKey),
                             QString::fromLatin1(DemoAuthRepository::kSessionKey),
                             QString::fromLatin1(DemoProfileRepository::kProfilesKey)});
    externalLinkPort();
}

}

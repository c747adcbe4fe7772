#include "PlatformLayers.h"

#include "core/platform/ExternalLinkPort.h"
#include "core/storage/KeyValueStore.h"
#include "core/storage/SecureStore.h"
#include "core/sync/ConnectivityPort.h"

namespace zel {

void registerPlatformLayers()
{
    connectivityPort();
    appSecureStore();
    appPreferences();
    externalLinkPort();
}

}

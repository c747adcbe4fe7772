#include "PlatformCapabilities.h"

#include "BrandConfig.h"
#include "core/data/CatalogueMode.h"

#include <string_view>

namespace zel {

bool PlatformCapabilities::canGoogleSignIn()
{
    // The sample catalogue signs in on this machine. A service needs the application's
    // own Google client: the placeholder client ids of the default build all start with
    // twelve zeros.
    return runsOnSampleCatalogue() || !std::string_view(brand::kGoogleClientId).starts_with("000000000000-");
}

}

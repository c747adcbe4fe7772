#include "PlatformCapabilities.h"

#include "BrandConfig.h"

#include <string_view>

namespace zel {

bool PlatformCapabilities::canGoogleSignIn()
{
    // The placeholder client ids of the default build all start with twelve zeros.
    return !std::string_view(brand::kGoogleClientId).starts_with("000000000000-");
}

}

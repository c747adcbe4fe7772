/*
 * Builds the version record from the brand constants on first use.
 */
#include "PackageInfo.h"

#include <BrandConfig.h>

namespace zel {

const PackageInfo &appPackageInfo()
{
    static const PackageInfo info{QString::fromUtf8(brand::kVersion), QString::fromUtf8(brand::kBuildNumber)};
    return info;
}

}

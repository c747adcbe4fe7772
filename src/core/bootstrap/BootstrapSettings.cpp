/*
 * Assembles the production settings from the brand constants. The order of kBootstrapHosts is
 * kept, because a host's index decides its role: the first entry becomes the primary.
 */
#include "BootstrapSettings.h"

#include <BrandConfig.h>

namespace zel {

BootstrapSettings BootstrapSettings::production()
{
    BootstrapSettings settings;
    settings.scheme = QStringLiteral("https");
    for (const char *host : brand::kBootstrapHosts)
        settings.hosts << QString::fromLatin1(host);
    settings.verificationKeys.insert(QStringLiteral("k1"), QString::fromLatin1(brand::kConfigKeyK1));
    settings.shippedConfigPath = QStringLiteral(":/assets/bootstrap/default_config.json");
    return settings;
}

}

/*
 * Decides whether an update is due and reads the installed version it is compared with.
 */
#include "UpdateDecision.h"

#include "core/version/PackageInfo.h"

namespace zel {

UpdateDecision evaluateUpdate(const RemoteConfig &config, const SemVer &installed)
{
    const UpdateConfig &update = config.update;
    // This must come first: a disabled update block would otherwise answer none for an unsupported
    // version.
    if (installed < config.minimumSupportedVersion)
        return {UpdateDecisionKind::mandatory, update};
    if (!update.enabled || installed >= update.latestVersion)
        return {UpdateDecisionKind::none, update};
    return {update.mandatory ? UpdateDecisionKind::mandatory : UpdateDecisionKind::optional, update};
}

std::optional<SemVer> readInstalledVersion(const VersionLoader &versionLoader)
{
    try {
        const QString text = versionLoader();
        // "1.4.0+37" is read as 1.4.0; text without "+" is taken whole.
        return SemVer::tryParse(text.section(QLatin1Char('+'), 0, 0).trimmed());
    } catch (...) {
        return std::nullopt;
    }
}

QString installedVersionString() { return appPackageInfo().version; }

}

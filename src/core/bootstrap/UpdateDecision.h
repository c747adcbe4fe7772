#pragma once

#include "RemoteConfig.h"
#include "SemVer.h"

#include <QString>
#include <functional>
#include <optional>

namespace zel {

enum class UpdateDecisionKind { none, optional, mandatory };

struct UpdateDecision {
    UpdateDecisionKind kind = UpdateDecisionKind::none;
    UpdateConfig update;
};

// Below the minimum supported version an update is mandatory whatever the update block
// says; otherwise the block decides, and an installed version at or above the latest
// needs nothing.
UpdateDecision evaluateUpdate(const RemoteConfig &config, const SemVer &installed);

// Yields the installed version string; may throw.
using VersionLoader = std::function<QString()>;

// The installed version: the text before any "+", trimmed, as a semantic version.
// Anything unreadable answers nothing, so the update check is skipped.
std::optional<SemVer> readInstalledVersion(const VersionLoader &versionLoader);

// The version of the running application, from its package information.
QString installedVersionString();

}

#pragma once

#include "UpdateDecision.h"

#include <variant>

namespace zel {

// The configuration is being resolved. retrying: a host has failed in this attempt;
// canContinueOffline: a usable local configuration is known.
struct BootstrapResolving {
    bool canContinueOffline = false;
    bool retrying = false;
};

// Start-up may proceed. Final: nothing leaves it.
struct BootstrapReady {};

// Every host failed, or the resolved configuration's API base was refused.
struct BootstrapFailed {
    bool canContinueOffline = false;
};

// An update is offered (optional) or demanded (mandatory).
struct BootstrapUpdateAvailable {
    UpdateDecision decision;
};

// The update installer runs.
struct BootstrapUpdating {
    double progress = 0.0;
};

// The installer failed; required when the update was mandatory.
struct BootstrapUpdateError {
    bool required = false;
};

using BootstrapState = std::variant<BootstrapResolving, BootstrapReady, BootstrapFailed, BootstrapUpdateAvailable,
                                    BootstrapUpdating, BootstrapUpdateError>;

}

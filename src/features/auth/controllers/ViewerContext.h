#pragma once

#include "features/auth/data/Profile.h"

#include <QCoroTask>
#include <functional>
#include <optional>

namespace zel {

// What the catalogue controllers ask about the viewer: whether a user is signed in and
// which profile is watching. The process's answers unless a test hands its own.
struct ViewerContext {
    using ProfileResolver = std::function<QCoro::Task<std::optional<Profile>>()>;

    std::function<bool()> signedIn;
    ProfileResolver resolveProfile;

    // This context with every empty member answered by the process: the auth
    // repository's session and resolveActiveProfile().
    ViewerContext withAppDefaults() const;
};

}

#pragma once

#include "platform/router/Router.h"

#include <QString>
#include <functional>
#include <memory>

namespace zel {

// The app's own answers: the app auth repository's session and activeProfileId().
bool appHasSession();
QString currentActiveProfileId();

// What the route table's redirects read from services that live elsewhere. Each has a
// default that holds until its owner wires the real one at start-up.
struct AppRouteDependencies {
    // Whether onboarding is done; until then "/" leads to "/onboarding".
    std::function<bool()> onboardingCompleted = [] { return true; };
    // Whether the auth repository holds a session; without one there is no account to
    // edit.
    std::function<bool()> hasSession = appHasSession;
    // The active viewer profile, opened by "/profile" without an id.
    std::function<QString()> activeProfileId = currentActiveProfileId;
};

// Builds a router over the application's route table.
std::unique_ptr<Router> createAppRouter(AppRouteDependencies dependencies = {});

// The application's router, created on first use; its onboarding redirect follows
// onboardingCompleted().
// Tests install their own with setAppRouter and pass nullptr to restore the default.
Router &appRouter();
void setAppRouter(Router *router);

// A page without transition, keyed by the given key or else by the router's own key.
Page appPage(std::function<QWidget *()> create, const RouteState &state, const QString &pageKey = QString());

}

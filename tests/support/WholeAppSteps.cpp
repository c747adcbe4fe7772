/*
 * Drives a running app by key presses and typed text, judging progress from the AppState snapshots
 * it gives back. The longer steps are chains of short-circuited conditions: a page or focus must
 * be seen before the next key goes out, so the first condition that fails ends the step with
 * false. Activating a control by its text is the building block the sign-in and search steps
 * share.
 */
#include "WholeAppSteps.h"

#include "ScriptedService.h"
#include "WholeApp.h"

#include <QJsonObject>

namespace zel::test {

bool focusIs(const AppState &state, const QString &name) { return state.focusName() == name; }

bool playsPast(const AppState &state, const QString &itemId, qint64 positionMs)
{
    // Missing keys read as an empty string, false and 0, so a state without playback fails on the
    // playing flag. A position equal to the limit already counts.
    const QJsonObject playback = state.playback();
    return playback.value(QLatin1String("item")).toString() == itemId && playback.value(QLatin1String("playing")).toBool()
           && playback.value(QLatin1String("position_ms")).toInteger() >= positionMs;
}

bool activateWhere(WholeApp &app, const std::function<bool(const AppState &)> &focused)
{
    // Return goes only to the control seen focused; when the focus moved before it
    // arrived, the control is sought again.
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Failing to find the control ends the step at once; just a lost or refused Return uses up
        // an attempt.
        if (!app.pressUntil("Tab", focused))
            return false;
        const AppState after = app.press({"Return"});
        if (!after.json.isEmpty() && !after.refused())
            return true;
    }
    return false;
}

bool activateByKeys(WholeApp &app, const QString &text)
{
    return activateWhere(app, [&](const AppState &state) { return state.focusText() == text; });
}

bool searchInExplore(WholeApp &app, const QString &query)
{
    if (!activateByKeys(app, "Explore")
        || !app.pressUntil("Tab", [](const AppState &state) { return focusIs(state, "explore:search"); }))
        return false;
    app.type(query);
    app.press({"Return"});
    // True means the query was sent. The state after Return is not looked at, so a caller has to
    // wait for the results itself.
    return true;
}

bool signInByKeys(WholeApp &app, const ScriptedService &service)
{
    if (!app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; })
        || !activateByKeys(app, "Sign in")
        || !app.waitFor([](const AppState &state) { return state.location() == "/auth"; })
        || !activateByKeys(app, "Sign In")
        || !app.pressUntil("Tab", [](const AppState &state) { return focusIs(state, "login-email"); }))
        return false;
    app.type(ScriptedService::email);
    if (!app.pressUntil("Tab", [](const AppState &state) { return focusIs(state, "login-password"); }))
        return false;
    app.type(ScriptedService::password);
    app.press({"Return"});
    // Both conditions must hold in one state: the service has counted a request for the profiles,
    // and the page shows a profile's name.
    return app.waitFor([&](const AppState &state) {
        return service.server().count("/profiles") > 0 && state.shows("Sara");
    });
}

bool signInAndReturnHome(WholeApp &app, const ScriptedService &service)
{
    return signInByKeys(app, service)
           && app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5);
}

}

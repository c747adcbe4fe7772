/*
 * Each flow is one chain of && steps, so the first step the application does not follow ends it
 * with false and no later key is sent.
 */
#include "KeyFlows.h"

#include "ScriptedCatalogue.h"
#include "ScriptedService.h"
#include "WholeApp.h"

namespace zel::test {

// Signing in need not end at home, so Escape is pressed until the location is "/", where
// openTitleFromHome starts.
bool startSignedInAtHome(WholeApp &app, const ScriptedService &service)
{
    app.setReturningUser();
    return app.start() && signInByKeys(app, service)
           && app.pressUntil(QStringLiteral("Escape"), [](const AppState &state) { return state.location() == QLatin1String("/"); }, 5);
}

bool openTitleFromHome(WholeApp &app, const CatalogueTitle &title)
{
    // A card names its title first, then what else it shows.
    return app.waitFor([](const AppState &state) { return state.shows(ScriptedService::homeRailTitle); })
           && app.pressUntil(QStringLiteral("Tab"),
                             [&](const AppState &state) { return state.focusText().startsWith(title.name); })
           && !app.press({QStringLiteral("Return")}).json.isEmpty()
           && app.waitFor([](const AppState &state) { return focusIs(state, QStringLiteral("detail-action:play")); });
}

}

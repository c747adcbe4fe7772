#include "KeyFlows.h"

#include "ScriptedCatalogue.h"
#include "ScriptedService.h"
#include "WholeApp.h"

namespace zel::test {

bool focusIs(const AppState &state, const QString &name)
{
    return state.json.value(QLatin1String("focus")).toObject().value(QLatin1String("name")).toString() == name;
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

bool signInByKeys(WholeApp &app, const ScriptedService &service)
{
    const auto focusText = [](const QString &text) { return [text](const AppState &state) { return state.focusText() == text; }; };
    const auto focusName = [](const QString &name) { return [name](const AppState &state) { return focusIs(state, name); }; };
    return app.waitFor([](const AppState &state) { return state.shows(ScriptedService::homeRailTitle); })
           && app.pressUntil(QStringLiteral("Tab"), focusText(QStringLiteral("Sign in")))
           && !app.press({QStringLiteral("Return")}).json.isEmpty()
           && app.waitFor([](const AppState &state) { return state.location() == QLatin1String("/auth"); })
           && app.pressUntil(QStringLiteral("Tab"), focusText(QStringLiteral("Sign In")))
           && !app.press({QStringLiteral("Return")}).json.isEmpty()
           && app.pressUntil(QStringLiteral("Tab"), focusName(QStringLiteral("login-email")))
           && !app.type(ScriptedService::email).json.isEmpty()
           && app.pressUntil(QStringLiteral("Tab"), focusName(QStringLiteral("login-password")))
           && !app.type(ScriptedService::password).json.isEmpty()
           && !app.press({QStringLiteral("Return")}).json.isEmpty()
           && app.waitFor([&](const AppState &state) {
                  return service.server().count("/profiles") > 0 && state.shows(QStringLiteral("Sara"));
              });
}

}

#include "KeyFlows.h"

#include "l10n/AppLocalizations.h"
#include "ScriptedCatalogue.h"
#include "ScriptedService.h"
#include "WholeApp.h"

namespace zel::test {

bool startSignedInAtHome(WholeApp &app, const ScriptedService &service, const QString &language)
{
    app.setReturningUser(language);
    return app.start() && signInAndReturnHome(app, service);
}

bool startSampleAtHome(WholeApp &app, const QString &language)
{
    app.setSampleMode();
    app.setReturningUser(language);
    // Xvfb has no window manager: the program must take the keyboard itself.
    return app.start() && app.waitFor([](const AppState &state) {
               return state.started() && state.location() == QLatin1String("/") && state.holdsKeyboard();
           });
}

bool openTitleFromHome(WholeApp &app, const CatalogueTitle &title)
{
    // A card names its title first, then what else it shows. The rail is titled in the
    // language the feed was asked in.
    return app.waitFor([](const AppState &state) {
               return state.shows(ScriptedService::homeRailTitle) || state.shows(ScriptedService::persianHomeRailTitle);
           })
           && activate(app, Control::startingWith(title.name))
           && app.waitFor([](const AppState &state) { return focusIs(state, QStringLiteral("detail-action:play")); });
}

bool startAtTitlePage(WholeApp &app, const CatalogueTitle &title, const QString &language)
{
    app.setReturningUser(language);
    return app.start() && openTitleFromHome(app, title);
}

bool chooseProfileByKeys(WholeApp &app, const QString &name)
{
    const AppLocalizations &texts = shownTexts(app);
    return activateByKeys(app, texts.navProfile)
           && app.waitFor([](const AppState &state) { return state.location() == "/auth"; })
           && activateByKeys(app, texts.hubSwitchProfile) && activateByKeys(app, texts.switcherProfileSemantic(name));
}

bool goToSection(WholeApp &app, const QString &label, const QString &path)
{
    return activateByKeys(app, label)
           && app.waitFor([&](const AppState &state) { return state.location().startsWith(path); });
}

bool openSearchResultAndReturn(WholeApp &app, const QString &query, const QString &title)
{
    if (!searchInExplore(app, query) || !app.waitFor([&](const AppState &state) { return state.shows(title); }))
        return false;
    const QString results = app.lastState().location();
    if (!activateByKeys(app, title)
        || !app.waitFor([](const AppState &state) { return state.location().startsWith(QStringLiteral("/track/")); }))
        return false;
    app.press({QStringLiteral("Escape")});
    return app.waitFor([&](const AppState &state) { return state.location() == results; });
}

bool downloadFromTitlePage(WholeApp &app, const CatalogueTitle &title)
{
    // Every file the downloads write, partial or whole: a download that began shows in
    // them even when its toast came and went between two looks at the screen.
    const auto files = [&app] {
        return app.filesInHome(QStringLiteral("*.part")) + app.filesInHome(QStringLiteral("*.mp4"))
               + app.filesInHome(QStringLiteral("*.ogg"));
    };
    const QStringList before = files();
    return activate(app, Control::named(QStringLiteral("detail-action:download")))
           && app.waitFor([&](const AppState &state) {
                  return state.shows(QStringLiteral("Downloading ") + title.name) || files() != before;
              });
}

bool waitForDownloadedFile(WholeApp &app, const QString &nameFilter)
{
    return app.waitFor(
        [&](const AppState &) {
            return app.finishedDownloads(nameFilter).size() == 1 && app.filesInHome(QStringLiteral("*.part")).isEmpty();
        },
        std::chrono::seconds(60));
}

bool focusDownloadsButtonByKeys(WholeApp &app)
{
    // It sits below the page's last row, at the page's trailing edge (left in Persian).
    const auto onButton = [](const AppState &state) { return focusIs(state, QStringLiteral("app-shell-downloads-fab")); };
    return app.pressUntil(QStringLiteral("Down"), onButton, 12) || app.pressUntil(QStringLiteral("Right"), onButton, 6)
           || app.pressUntil(QStringLiteral("Left"), onButton, 6);
}

bool openDownloadsByKeys(WholeApp &app)
{
    if (!focusDownloadsButtonByKeys(app))
        return false;
    const AppState pressed = app.press({QStringLiteral("Return")});
    return !pressed.json.isEmpty() && !pressed.refused()
           && app.waitFor([](const AppState &state) { return state.location().startsWith(QStringLiteral("/downloads")); });
}

bool focusPlayPauseInFilm(WholeApp &app)
{
    // The film's transport row runs rewind, play/pause, forward, stop; where the focus
    // enters it depends on where it came down from.
    const auto onPlayPause = [](const AppState &state) { return focusIs(state, QStringLiteral("player-transport-play-pause")); };
    return app.pressUntil(QStringLiteral("Down"),
                          [](const AppState &state) {
                              return state.focusName().startsWith(QStringLiteral("player-transport-"));
                          },
                          4)
           && (app.pressUntil(QStringLiteral("Left"), onPlayPause, 3) || app.pressUntil(QStringLiteral("Right"), onPlayPause, 3));
}

bool playOrPauseByKeys(WholeApp &app, bool play)
{
    return app.pressUntil(
        QStringLiteral("Return"),
        [play](const AppState &state) { return state.playback().value(QLatin1String("playing")).toBool() == play; }, 2);
}

}

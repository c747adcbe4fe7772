// test-needs: session-bus display
// test-runs: long
// test-limit: 600
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"

#include <QtTest>
#include <algorithm>

using namespace zel::test;

// The sample player starts out holding items that name no title of the catalogue. A
// member who steps back onto one and then plays a real episode finds, on the library's
// hub and on its Continue Watching page alike, the episode and never that item: not by
// its title while the program runs, not by its bare id after a restart.
class SampleHistoryRowsTest : public QObject {
    Q_OBJECT

private:
    static bool showsNoStartingItem(const AppState &state)
    {
        return !state.shows(QStringLiteral("h1")) && !namesTitle(state, QStringLiteral("House of Mirrors"));
    }

    // The hub, then its Continue Watching page: both list the episode's series and not
    // the player's starting item.
    static void libraryAgrees(WholeApp &app)
    {
        const AppLocalizations &texts = shownTexts(app);
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 6)
                     && goToSection(app, texts.navLibrary, "/library")
                     && app.waitFor([](const AppState &state) { return namesTitle(state, QStringLiteral("Neon Tide")); }),
                 app.lastState().dump().constData());
        QVERIFY2(showsNoStartingItem(app.lastState()), app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, texts.libraryCategoryContinueWatching)
                     && app.waitFor([](const AppState &state) {
                            return state.location() == "/library/continue-watching"
                                   && namesTitle(state, QStringLiteral("Neon Tide"));
                        }),
                 app.lastState().dump().constData());
        QVERIFY2(showsNoStartingItem(app.lastState()), app.lastState().dump().constData());
    }

private slots:
    void onlyTitlesAreOffered_data()
    {
        addLanguageRows();
    }
    void onlyTitlesAreOffered()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QVERIFY2(openSampleTitleAsMember(app, QStringLiteral("Neon Tide")), app.lastState().dump().constData());

        // A song from its page, then Previous: the player's first starting item plays.
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5)
                     && app.pressUntil("Up", [](const AppState &state) {
                            return state.focusText().startsWith(QStringLiteral("Saffron Skies"));
                        }),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); }),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return playsPast(state, "sg1", 500); })
                     && activate(app, Control::named(QStringLiteral("player-transport-previous")))
                     && app.waitFor([](const AppState &state) { return playsPast(state, "h1", 1500); }),
                 app.lastState().dump() + app.output());

        // Then a real episode, from its series' page: the starting item is left behind.
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 6)
                     && app.pressUntil("Down", [](const AppState &state) {
                            return state.focusText().startsWith(QStringLiteral("Neon Tide"));
                        }),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); })
                     && walkTo(app, Control::named(QStringLiteral("episode-tile:sr1-s1e1"))),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return playsPast(state, "sr1-s1e1", 1500); }),
                 app.lastState().dump() + app.output());
        // Paused, its position is written down.
        QVERIFY2(focusPlayPauseInFilm(app) && playOrPauseByKeys(app, false), app.lastState().dump().constData());

        libraryAgrees(app);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app.terminate(), 0);
        QVERIFY2(app.start() && app.waitFor([](const AppState &state) {
                     return state.started() && state.location() == "/" && state.holdsKeyboard();
                 }),
                 app.lastState().dump() + app.output());
        libraryAgrees(app);
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SampleHistoryRowsTest)
#include "tst_sample_history_rows.moc"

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

using namespace zel::test;

// On the sample catalogue a member opens a song and a series episode from Home and plays
// them; the program is stopped by the system and started again, and the same titles,
// whose pages the app kept across the restart, open and play as they did.
class TitlesPlayAfterRestartTest : public QObject {
    Q_OBJECT

private:
    // Back at Home, the key moves the focus over the rails to the card starting with the
    // title; its page opens with the Play button focused.
    static bool openFromHome(WholeApp &app, const QString &title, const QString &pathPrefix, const char *key)
    {
        return app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5)
               && app.pressUntil(key, [&](const AppState &state) { return state.focusText().startsWith(title); })
               && app.press({"Return"}).location().startsWith(pathPrefix)
               && app.waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); });
    }

    // On the song's page: Play, and the song plays.
    static void playSong(WholeApp &app)
    {
        QVERIFY2(!app.lastState().shows(shownTexts(app).detailNotAvailable), app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return playsPast(state, "sg1", 1000); }),
                 app.lastState().dump() + app.output());
    }

    // On the series' page: its first episode, and the episode plays.
    static void playFirstEpisode(WholeApp &app)
    {
        QVERIFY2(walkTo(app, Control::named(QStringLiteral("episode-tile:sr1-s1e1"))), app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return playsPast(state, "sr1-s1e1", 1000); }),
                 app.lastState().dump() + app.output());
        QVERIFY2(!app.lastState().shows(shownTexts(app).playbackErrorLoadFailed), app.lastState().dump().constData());
    }

private slots:
    void keptTitlesPlayAfterARestart_data()
    {
        addLanguageRows();
    }
    void keptTitlesPlayAfterARestart()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        // Signed in and on the trial: series are for members.
        QVERIFY2(openSampleTitleAsMember(app, QStringLiteral("Neon Tide")), app.lastState().dump().constData());
        playFirstEpisode(app);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(openFromHome(app, QStringLiteral("Saffron Skies"), QStringLiteral("/track/"), "Up"),
                 app.lastState().dump().constData());
        playSong(app);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app.terminate(), 0);
        // Both pages were kept for the next start.
        QVERIFY(app.preferences().contains(QStringLiteral("cache.details.track:sg1")));
        QVERIFY(app.preferences().contains(QStringLiteral("cache.details.series:sr1")));

        QVERIFY2(app.start() && app.waitFor([](const AppState &state) {
                     return state.started() && state.location() == "/" && state.holdsKeyboard();
                 }),
                 app.lastState().dump() + app.output());
        QVERIFY2(openFromHome(app, QStringLiteral("Saffron Skies"), QStringLiteral("/track/"), "Down"),
                 app.lastState().dump().constData());
        playSong(app);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(openFromHome(app, QStringLiteral("Neon Tide"), QStringLiteral("/series/"), "Down"),
                 app.lastState().dump().constData());
        playFirstEpisode(app);
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(TitlesPlayAfterRestartTest)
#include "tst_titles_play_after_restart.moc"

// test-needs: session-bus display
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

// A sample film with built-in subtitles, by keys alone and in either language: play it,
// switch its subtitles from the player's top bar, close the player with Escape, round
// after round. Each close comes back at once, to the mini player, whose Return opens the
// film again.
class FilmSubtitlesCloseTest : public QObject {
    Q_OBJECT

private slots:
    void switchSubtitlesAndClose_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("fa") << QStringLiteral("fa");
    }
    void switchSubtitlesAndClose()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QVERIFY2(openSampleFilmAsMember(app, QStringLiteral("The Last Caravan")), app.lastState().dump().constData());
        const zel::AppLocalizations &texts = shownTexts(app);

        for (int round = 1; round <= 3; ++round) {
            // Play on the title's page, where each close leaves the focus.
            app.press({"Return"});
            QVERIFY2(app.waitFor([](const AppState &state) {
                         return state.playback().value("open").toBool() && playsPast(state, QStringLiteral("mv1"), 300);
                     }),
                     app.lastState().dump().constData());
            // The first key wakes the controls; up to the top bar, then along it (the
            // arrows run the other way in Persian) to the subtitles button.
            QVERIFY2(app.pressUntil("Up", [](const AppState &state) { return state.focusName().startsWith(u"player-bar-"); }, 6),
                     app.lastState().dump().constData());
            const auto onSubtitles = [](const AppState &state) { return focusIs(state, "player-bar-subtitles"); };
            QVERIFY2(app.pressUntil("Right", onSubtitles, 6) || app.pressUntil("Left", onSubtitles, 6),
                     app.lastState().dump().constData());
            const QString on = texts.playerTurnOnSubtitles.toString();
            const QString off = texts.playerTurnOffSubtitles.toString();
            const bool wereOn = app.lastState().focusText() == off;
            QVERIFY2(wereOn || app.lastState().focusText() == on, app.lastState().dump().constData());
            app.press({"Return"});
            const QString switched = wereOn ? on : off;
            QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(switched); }),
                     app.lastState().dump().constData());

            // Closed, the focus is back on Play, where the player was opened from.
            app.press({"Escape"});
            QVERIFY2(app.waitFor([](const AppState &state) {
                         return !state.playback().value("open").toBool() && focusIs(state, "detail-action:play");
                     }),
                     app.lastState().dump().constData());
        }
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(FilmSubtitlesCloseTest)
#include "tst_film_subtitles_close.moc"

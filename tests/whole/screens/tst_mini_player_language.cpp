// test-needs: session-bus display
// test-limit: 600
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;

// An episode plays on in the mini player while the user switches the interface's
// language in Settings: the mini player then names the episode in the new language.
class MiniPlayerLanguageTest : public QObject {
    Q_OBJECT

private slots:
    // The two rows mirror each other: what one expects before the switch, the other expects after
    // it. The series title stays "Neon Tide" in both languages; the season and episode part
    // changes its words and its digits.
    void theMiniPlayerFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("fa to en") << "fa" << "en" << QStringLiteral("Neon Tide — فصل ۱ قسمت ۱")
                                  << QStringLiteral("Neon Tide — S1E1");
        QTest::newRow("en to fa") << "en" << "fa" << QStringLiteral("Neon Tide — S1E1")
                                  << QStringLiteral("Neon Tide — فصل ۱ قسمت ۱");
    }
    void theMiniPlayerFollowsTheLanguage()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, before);
        QFETCH(QString, after);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, from), app.lastState().dump() + app.output());
        QVERIFY2(openSampleTitleAsMember(app, QStringLiteral("Neon Tide"))
                     && walkTo(app, Control::named(QStringLiteral("episode-tile:sr1-s1e1"))),
                 app.lastState().dump().constData());
        app.press({"Return"});
        // Playback must have moved past 500 in this episode before the player is left, so that the
        // mini player has something playing to name.
        QVERIFY2(app.waitFor([](const AppState &state) { return playsPast(state, "sr1-s1e1", 500); }),
                 app.lastState().dump() + app.output());
        // Presses Escape at most 4 times and stops once the episode's name in the old language
        // shows, which gives the later check its starting point.
        QVERIFY2(app.pressUntil("Escape", [&](const AppState &state) { return state.shows(before); }, 4),
                 app.lastState().dump().constData());

        // The labels of the current language lead to Settings; those of the target language show
        // that the switch has happened.
        const AppLocalizations &texts = shownTexts(app);
        const AppLocalizations &next = appLocalizationsFor(to);
        // Each language is listed under its own name, so "fa to en" looks for "English" while the
        // interface is still Persian.
        const QString language = to == QLatin1String("en") ? QStringLiteral("English") : QStringLiteral("فارسی");
        // The chain stops at the first step that fails, so no later key goes to a wrong page. The
        // check of the state returned by press only lets the Return key take its place in the
        // chain.
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5)
                     && activateByKeys(app, texts.sidebarSettings)
                     && app.waitFor([](const AppState &state) { return state.location().startsWith(u"/settings"); })
                     && walkTo(app, Control::named("appearance-language")) && !app.press({"Return"}).json.isEmpty()
                     && activate(app, Control::showing(language))
                     && app.waitFor([&](const AppState &state) { return state.shows(next.settingsTitle); }),
                 app.lastState().dump().constData());
        // A translated Settings title is not enough: the new name must show and the old one must
        // be gone. For "en to fa", a mini player still reading "S1E1" fails.
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(after) && !state.shows(before); }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(MiniPlayerLanguageTest)
#include "tst_mini_player_language.moc"

// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "Screenshots.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

// A film's page in the window a window manager leaves on an 800x600 screen (maximised,
// below its title bar), with the film's mini player at the foot: Down from the page's
// Play goes on through the page, which scrolls to its synopsis and "More like this",
// before anything at the window's foot takes the focus.
class FilmPageUnderMiniPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void downGoesThroughThePage_data() { addLanguageRows(); }
    void downGoesThroughThePage()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QVERIFY2(openSampleFilmAsMember(app, QStringLiteral("The Last Caravan")), app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.playback().value("open").toBool() && playsPast(state, QStringLiteral("mv1"), 300);
                 }),
                 app.lastState().dump().constData());
        app.press({"Escape"});
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return !state.playback().value("open").toBool() && focusIs(state, "detail-action:play");
                 }),
                 app.lastState().dump().constData());
        QCOMPARE(app.resize(QSize(800, 562)).windowSize(), QSize(800, 562));
        QVERIFY2(!app.find({{"name", "mini-player-close"}}).found().isEmpty(), app.lastState().dump().constData());

        const auto atTheFoot = [](const AppState &state) {
            return focusIs(state, "app-shell-downloads-fab") || state.focusName().startsWith(u"mini-player-");
        };
        bool related = false;
        for (int press = 0; press < 6 && !related; ++press) {
            const AppState state = app.press({"Down"});
            QVERIFY2(!atTheFoot(state), state.dump().constData());
            related = state.focusName().startsWith(u"detail-card:");
        }
        QVERIFY2(related && app.lastState().focusInView(), app.lastState().dump().constData());
        QVERIFY2(shownRect(app, {{"name", "detail-synopsis"}, {"any", true}}).isValid(), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(FilmPageUnderMiniPlayerTest)
#include "tst_film_page_under_mini_player.moc"

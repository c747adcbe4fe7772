// test-needs: session-bus display
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "Screenshots.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QJsonObject>
#include <QtTest>

using namespace zel::test;

// Escape with the focus on the mini player goes back one page, and the page it lands on
// takes the focus: a second Escape is the page's own, not another step back from the
// mini player.
class EscapeFromMiniPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void oneEscapeOnePage_data() { addLanguageRows(); }
    void oneEscapeOnePage()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        app.open(QStringLiteral("/album/al1"));
        QVERIFY2(activate(app, Control::named(QStringLiteral("detail-action:play"))), app.lastState().dump().constData());
        // The player opens on the tap and hands the focus to the song's play/pause once it
        // plays: Escape goes to the control the player settled on, as a user sees it.
        QVERIFY2(app.waitFor([](const AppState &state) {
                     const QJsonObject playback = state.playback();
                     return playback.value("open").toBool() && playback.value("pending").toString().isEmpty()
                         && playback.value("playing").toBool() && focusIs(state, "player-transport-play-pause");
                 }),
                 app.lastState().dump().constData());
        const AppState closing = app.press({"Escape"});
        QVERIFY2(!closing.refused(), closing.dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return !state.playback().value("open").toBool() && state.location().startsWith(u"/album/al1");
                 }),
                 app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named(QStringLiteral("mini-player-close"))), app.lastState().dump().constData());

        app.press({"Escape"});
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == QLatin1String("/"); }),
                 app.lastState().dump().constData());
        const AppState landed = app.state();
        QVERIFY2(!landed.focusName().isEmpty() && !landed.focusName().startsWith(u"mini-player-") && landed.focusInView(),
                 landed.dump().constData());
        QCOMPARE(landed.location(), QStringLiteral("/"));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(EscapeFromMiniPlayerTest)
#include "tst_escape_from_mini_player.moc"

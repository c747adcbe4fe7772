// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

namespace {

// The play requests the program started, as its performance log marks each one.
qsizetype playRequests(const WholeApp &app) { return app.output().count("zel.play_tap "); }

}

class OnePressOnePlayTest : public QObject {
    Q_OBJECT

private slots:
    // Return on an album's Play, several times over: each press starts one play request,
    // which fetches one manifest and opens one media address.
    void eachReturnOnPlayStartsOnePlay()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        const ScriptedCatalogue &catalogue = service.catalogue();
        const QString first = ScriptedCatalogue::albumSongs[0].id;
        WholeApp app(service);
        QVERIFY2(startAtTitlePage(app, ScriptedCatalogue::album), app.lastState().dump() + service.requestLog() + app.output());
        for (int press = 1; press <= 3; ++press) {
            app.press({"Return"});
            // Far enough into the song for a second start to have shown.
            QVERIFY2(app.waitFor([&](const AppState &state) {
                         const QJsonObject playback = state.playback();
                         return catalogue.mediaAddressesAsked(first).size() >= press
                                && playback.value("item").toString() == first && playback.value("playing").toBool()
                                && playback.value("position_ms").toInteger() >= 1500;
                     }),
                     app.lastState().dump() + service.requestLog());
            QCOMPARE(playRequests(app), press);
            QCOMPARE(catalogue.manifestRequests(first), press);
            QCOMPARE(catalogue.mediaAddressesAsked(first).size(), press);
            // Back to the album's page, its Play focused again.
            app.press({"Escape"});
            QVERIFY2(app.waitFor([](const AppState &state) { return !state.playback().value("open").toBool(); }),
                     app.lastState().dump().constData());
            QVERIFY2(walkTo(app, Control::named("detail-action:play")),
                     app.lastState().dump().constData());
        }
        QCOMPARE(playRequests(app), 3);
        QCOMPARE(catalogue.manifestRequests(first), 3);
        QCOMPARE(catalogue.mediaAddressesAsked(first).size(), 3);
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(OnePressOnePlayTest)
#include "tst_one_press_one_play.moc"

// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class ReplayAfterRestartTest : public QObject {
    Q_OBJECT

private slots:
    // A song played from home, the program stopped by the system and started again: the
    // song, restored as the current item, plays again from its page like any other.
    void aSongPlayedBeforeARestartPlaysAgain()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &song = ScriptedCatalogue::song;
        WholeApp app(service);
        app.setReturningUser();
        for (int run = 1; run <= 2; ++run) {
            QVERIFY2(app.start(), app.output().constData());
            QVERIFY2(openTitleFromHome(app, song), app.lastState().dump() + service.requestLog());
            const qsizetype asked = service.catalogue().mediaAddressesAsked(song.id).size();
            app.press({"Return"});
            QVERIFY2(app.waitFor([&](const AppState &state) {
                         const QJsonObject playback = state.playback();
                         return service.catalogue().mediaAddressesAsked(song.id).size() > asked
                                && playback.value("item").toString() == song.id && playback.value("playing").toBool()
                                && playback.value("position_ms").toInteger() >= 1500;
                     }),
                     app.lastState().dump() + service.requestLog());
            QVERIFY(!app.lastState().shows("Couldn't play this item — try again."));
            QCOMPARE(app.terminate(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(ReplayAfterRestartTest)
#include "tst_replay_after_restart.moc"

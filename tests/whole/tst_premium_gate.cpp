// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class PremiumGateTest : public QObject {
    Q_OBJECT

private slots:
    // A member without premium presses Play on a premium film: the app offers premium and
    // asks the service for no manifest and no media.
    void aPremiumFilmLeadsAFreeMemberToPremium()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &movie = ScriptedCatalogue::premiumMovie;
        WholeApp app(service);
        app.setReturningUser();
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(signInAndReturnHome(app, service), app.lastState().dump() + service.requestLog());
        QVERIFY2(openTitleFromHome(app, movie), app.lastState().dump() + service.requestLog());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/premium"; }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(service.catalogue().manifestRequests(movie.id), 0);
        QVERIFY(service.catalogue().mediaAddressesAsked(movie.id).isEmpty());
        QVERIFY(!app.lastState().playback().value("open").toBool());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_MAIN(PremiumGateTest)
#include "tst_premium_gate.moc"

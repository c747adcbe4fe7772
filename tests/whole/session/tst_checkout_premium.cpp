// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedCheckout.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class CheckoutPremiumTest : public QObject {
    Q_OBJECT

private slots:
    // A member without premium is led from a premium film to the premium page, picks the
    // monthly plan and upgrades: the payment page goes to the browser, the app confirms
    // the payment by polling until the service reports it paid, the member has premium,
    // and the film plays.
    void aPaidCheckoutEndsInPremiumAndThePremiumFilmPlays()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        service.setAccountFields({{"trial_eligible", false}});
        const ScriptedCheckout checkout(service, 3);
        const CatalogueTitle &movie = ScriptedCatalogue::premiumMovie;
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, movie), app.lastState().dump() + service.requestLog());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/premium" && state.shows("Upgrade"); }),
                 app.lastState().dump() + service.requestLog());

        // The chosen plan already wears its border: the ring still shows that it has the focus.
        QVERIFY2(walkTo(app, Control::showing("Monthly")), app.lastState().dump().constData());
        QVERIFY2(app.lastState().focusRingShown(), app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, "Monthly"), app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, "Upgrade"), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.links() == QStringList{ScriptedCheckout::paymentPage} && state.shows("Confirming your payment...");
                 }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.shows("You're on Premium") && state.shows("Manage"); }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(checkout.planChosen(), QStringLiteral("monthly"));
        QVERIFY(checkout.paid());
        QCOMPARE(checkout.statusRequests(), 4);
        QCOMPARE(service.refreshCount(), 1);

        QVERIFY2(app.pressUntil("Escape", [&](const AppState &state) { return state.location().startsWith("/movie/" + movie.id); }, 3),
                 app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named("detail-action:play")),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.playback().value("item").toString() == movie.id && state.playback().value("playing").toBool();
                 }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(service.catalogue().manifestRequests(movie.id), 1);
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(CheckoutPremiumTest)
#include "tst_checkout_premium.moc"

// test-needs: session-bus display
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

// Drives the whole program by key presses against a scripted service and checks where Play on a
// premium film leads a member and a guest. Each test builds its own service first, since the app
// is constructed from it, brings the app to the film's page and presses Return. It then compares
// the state the app reports with the requests the service recorded. The two guest tests run once
// for each row of their data slot, which supplies the language, and they note the film page's
// location before Play to recognise it later.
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
        QVERIFY2(startSignedInAtHome(app, service), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, movie), app.lastState().dump() + service.requestLog());
        // Return goes to whatever holds the focus, so this step relies on openTitleFromHome having
        // left it on Play.
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/premium"; }),
                 app.lastState().dump() + service.requestLog());
        // Read after the premium page is up, so a manifest request sent before the app turned away
        // would be counted too.
        QCOMPARE(service.catalogue().manifestRequests(movie.id), 0);
        QVERIFY(service.catalogue().mediaAddressesAsked(movie.id).isEmpty());
        QVERIFY(!app.lastState().playback().value("open").toBool());
        QCOMPARE(app.terminate(), 0);
    }

    // A guest presses Play on a premium film: the account page opens, and signing in
    // from there leads back to the film's page.
    void aGuestSignsInFromPlayBackToTheFilm_data() { addLanguageRows(); }
    void aGuestSignsInFromPlayBackToTheFilm()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &movie = ScriptedCatalogue::premiumMovie;
        WholeApp app(service);
        QVERIFY2(startAtTitlePage(app, movie, language), app.lastState().dump() + service.requestLog() + app.output());
        const QString page = app.lastState().location();
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/auth"; }),
                 app.lastState().dump() + service.requestLog());
        // The label is taken from shownTexts, not a literal, because the language changes from row
        // to row. The && keeps the order: no credentials are typed unless the sign-in entry was
        // activated.
        QVERIFY2(activateByKeys(app, shownTexts(app).hubSignIn) && submitCredentialsByKeys(app),
                 app.lastState().dump().constData());
        // The location must equal the one noted before Play, and the focus must be back on the
        // Play button.
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.location() == page && focusIs(state, QStringLiteral("detail-action:play"));
                 }),
                 app.lastState().dump() + service.requestLog());
        // Signing in does not carry out the earlier press of Play: the film's page is back, yet no
        // manifest has been asked for.
        QCOMPARE(service.catalogue().manifestRequests(movie.id), 0);
        QCOMPARE(app.terminate(), 0);
    }

    // A guest who turns that sign-in down and goes elsewhere, then signs in from the
    // sidebar, comes back to where this sign-in began, not to the film.
    void aSignInStartedLaterReturnsWhereItBegan_data() { addLanguageRows(); }
    void aSignInStartedLaterReturnsWhereItBegan()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &movie = ScriptedCatalogue::premiumMovie;
        WholeApp app(service);
        QVERIFY2(startAtTitlePage(app, movie, language), app.lastState().dump() + service.requestLog() + app.output());
        const QString page = app.lastState().location();
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/auth"; }),
                 app.lastState().dump() + service.requestLog());
        app.press({"Escape"});
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.location() == page; }),
                 app.lastState().dump().constData());
        // Moves away from the film, so that a return to the place of the second sign-in can be
        // told from a return to the first.
        QVERIFY2(openDownloadsByKeys(app), app.lastState().dump().constData());
        QVERIFY2(activate(app, Control::named(QStringLiteral("sidebar-log-in")))
                     && app.waitFor([](const AppState &state) { return state.location().startsWith("/login"); })
                     && submitCredentialsByKeys(app),
                 app.lastState().dump().constData());
        // The location alone would also fit a login page closed unused; the login count of 1 shows
        // that the credentials were sent.
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.location().startsWith("/downloads") && service.server().count("/auth/login") == 1;
                 }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_MAIN(PremiumGateTest)
#include "tst_premium_gate.moc"

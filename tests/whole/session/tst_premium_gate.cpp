// test-needs: session-bus display
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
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
        QVERIFY2(startSignedInAtHome(app, service), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, movie), app.lastState().dump() + service.requestLog());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/premium"; }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(service.catalogue().manifestRequests(movie.id), 0);
        QVERIFY(service.catalogue().mediaAddressesAsked(movie.id).isEmpty());
        QVERIFY(!app.lastState().playback().value("open").toBool());
        QCOMPARE(app.terminate(), 0);
    }

    // A guest presses Play on a premium film and is sent to the account page. Signing in
    // from there leads back to the film's page; turning it down, going elsewhere and
    // signing in later from the sidebar leads back there instead, not to the film.
    void aGuestsSignInReturnsWhereItBegan_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("later");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s, at once", language) << QString::fromLatin1(language) << false;
            QTest::addRow("%s, later from the downloads", language) << QString::fromLatin1(language) << true;
        }
    }
    void aGuestsSignInReturnsWhereItBegan()
    {
        QFETCH(QString, language);
        QFETCH(bool, later);
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &movie = ScriptedCatalogue::premiumMovie;
        WholeApp app(service);
        QVERIFY2(startAtTitlePage(app, movie, language), app.lastState().dump() + service.requestLog() + app.output());
        const QString page = app.lastState().location();
        app.press({"Return"});
        // The account page says why it was opened, naming the film.
        const QString why = shownTexts(app).playbackGateSignInToPlay(movie.name);
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.location() == "/auth" && state.shows(why); }),
                 app.lastState().dump() + service.requestLog());
        if (later) {
            app.press({"Escape"});
            QVERIFY2(app.waitFor([&](const AppState &state) { return state.location() == page; }),
                     app.lastState().dump().constData());
            QVERIFY2(openDownloadsByKeys(app) && activate(app, Control::named(QStringLiteral("sidebar-log-in")))
                         && app.waitFor([](const AppState &state) { return state.location().startsWith("/login"); }),
                     app.lastState().dump().constData());
        } else {
            QVERIFY2(activateByKeys(app, shownTexts(app).hubSignIn), app.lastState().dump().constData());
        }
        QVERIFY2(submitCredentialsByKeys(app), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return service.server().count("/auth/login") == 1
                            && (later ? state.location().startsWith("/downloads")
                                      : state.location() == page && focusIs(state, QStringLiteral("detail-action:play")));
                 }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(service.catalogue().manifestRequests(movie.id), 0);
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(PremiumGateTest)
#include "tst_premium_gate.moc"

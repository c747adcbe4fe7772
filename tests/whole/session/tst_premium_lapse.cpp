// test-needs: session-bus display
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;
using zel::AppLocalizations;

namespace {

const CatalogueTitle &film = ScriptedCatalogue::premiumMovie;

}

class PremiumLapseTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    void premiumThatEndsWhileOnlineIsSaid_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Persian") << QStringLiteral("fa");
    }
    // The service ends the member's premium while the app is open and refuses the premium
    // film's manifest for it. Play says why and offers premium, instead of a failure to
    // try again; the app keeps that answer, so the next press goes to the offer without
    // asking the service again.
    void premiumThatEndsWhileOnlineIsSaid()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        service.setAccountFields({{"has_premium", true}, {"trial_eligible", false}});
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language) && openTitleFromHome(app, film),
                 app.lastState().dump() + service.requestLog() + app.output());

        service.setAccountFields({{"has_premium", false}, {"trial_eligible", false}});
        service.catalogue().endPremium();
        const AppLocalizations &texts = shownTexts(app);
        bool told = false;
        app.pressAndGlance({QStringLiteral("Return")});
        QVERIFY2(app.watchFor([&](const AppState &state) {
                     told = told || state.shows(texts.playbackErrorPremiumTitle);
                     return told && state.location() == QLatin1String("/premium");
                 }),
                 app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY(!app.lastState().shows(texts.playbackErrorLoadFailed));
        const int manifestsAsked = service.catalogue().manifestRequests(film.id);
        QCOMPARE(manifestsAsked, 1);

        QVERIFY2(app.pressUntil(QStringLiteral("Escape"),
                                [](const AppState &state) { return focusIs(state, QStringLiteral("detail-action:play")); }, 4),
                 app.lastState().dump().constData());
        app.press({QStringLiteral("Return")});
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == QLatin1String("/premium"); }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(service.catalogue().manifestRequests(film.id), manifestsAsked);
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(PremiumLapseTest)
#include "tst_premium_lapse.moc"

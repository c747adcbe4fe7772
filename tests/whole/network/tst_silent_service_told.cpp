// test-needs: session-bus display
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "l10n/AppLocalizations.h"
#include "ScriptedService.h"
#include "Screenshots.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class SilentServiceToldTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    // A title whose answer never comes: once the first request has run out of time, and
    // while the later attempts still run, the page says it is still trying and offers
    // Retry, instead of a spinner that says nothing until every attempt has failed.
    void aTitleThatIsNotAnsweredSaysItIsStillTrying_data() { addLanguageRows(); }
    void aTitleThatIsNotAnsweredSaysItIsStillTrying()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &film = ScriptedCatalogue::movie;
        const zel::AppLocalizations &texts = zel::appLocalizationsFor(language);
        const QByteArray title = "/media/" + film.id.toUtf8();
        WholeApp app(service);
        // Each attempt gets a short while, and the attempts after it wait their back-off.
        zel::WaitSchedule schedule = app.waitSchedule();
        schedule.requestTimeout = std::chrono::seconds(3);
        app.setWaitSchedule(schedule);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.shows(ScriptedService::homeRailTitle) || state.shows(ScriptedService::persianHomeRailTitle);
                 }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY2(walkTo(app, Control::startingWith(film.name)), app.lastState().dump().constData());

        // Every attempt of the title's request is left without an answer.
        ScriptedResponse silent;
        silent.hang = true;
        for (int attempt = 0; attempt < 3; ++attempt)
            service.server().enqueue(title, silent);
        QVERIFY2(!app.pressAndGlance({QStringLiteral("Return")}).refused(), app.lastState().dump().constData());
        QVERIFY2(app.watchFor([&](const AppState &state) {
                     return state.shows(texts.detailLoadingStillTrying) && state.shows(texts.buttonRetry);
                 }),
                 app.lastState().dump() + service.requestLog());
        // Said while the load still runs: the page has not given up yet.
        const AppState told = app.lastState();
        QVERIFY2(!told.shows(texts.detailErrorTitle), told.dump().constData());
        QVERIFY2(told.location().startsWith(QStringLiteral("/movie/")), told.dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SilentServiceToldTest)
#include "tst_silent_service_told.moc"

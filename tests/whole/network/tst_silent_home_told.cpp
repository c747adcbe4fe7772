// test-needs: session-bus display
#include "KeyringSession.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class SilentHomeToldTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    // Home on a first start, with nothing kept from an earlier one, and a service that
    // does not answer: once the first request has run out of time, and while the later
    // attempts still run, the page says it is still trying and offers Retry.
    void homeOnAFirstStartSaysItIsStillTrying_data() { addLanguageRows(); }
    void homeOnAFirstStartSaysItIsStillTrying()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        const zel::AppLocalizations &texts = zel::appLocalizationsFor(language);
        ScriptedResponse silent;
        silent.hang = true;
        for (int attempt = 0; attempt < 3; ++attempt)
            service.server().enqueue("/feed/home", silent);
        WholeApp app(service);
        zel::WaitSchedule schedule = app.waitSchedule();
        schedule.requestTimeout = std::chrono::seconds(3);
        app.setWaitSchedule(schedule);
        app.setReturningUser(language);
        QVERIFY2(app.start(), app.output().constData());

        QVERIFY2(app.watchFor([&](const AppState &state) {
                     return state.location() == QLatin1String("/") && state.shows(texts.detailLoadingStillTrying)
                            && state.shows(texts.buttonRetry);
                 }),
                 app.lastState().dump() + service.requestLog());
        // Said while the load still runs: the page has not given up yet.
        const AppState told = app.lastState();
        QVERIFY2(!told.shows(texts.homeErrorTitle), told.dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SilentHomeToldTest)
#include "tst_silent_home_told.moc"

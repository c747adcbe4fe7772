// test-needs: session-bus display
// test-runs: long
// test-limit: 600
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "l10n/AppLocalizations.h"
#include "MediaSessionStatus.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace zel::test;

class PlayerAndPillAgreeTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    void thePlayerAndTheAppShareOneReachability_data() { addLanguageRows(); }

    // A streamed film loses the service while the app's own reachability check is far
    // off: what the player finds is what the pill and the media session say, and what
    // the player finds when the service is back ends the pill as it plays on.
    void thePlayerAndTheAppShareOneReachability()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &film = ScriptedCatalogue::movie;
        // Trickled, so that little of the film is ahead of the picture when the network goes.
        service.catalogue().setSlowMedia(film.id, true);
        WholeApp app(service);
        zel::WaitSchedule schedule = app.waitSchedule();
        // The app's own check would find the service gone only long after the player.
        schedule.connectivityCheck = std::chrono::hours(1);
        app.setWaitSchedule(schedule);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, film), app.lastState().dump() + service.requestLog());
        QVERIFY2(activate(app, Control::named("detail-action:play")), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, film.id, 1000); }),
                 app.lastState().dump() + app.output());
        QCOMPARE(mediaSessionStatus(), QStringLiteral("Playing"));
        const zel::AppLocalizations &texts = shownTexts(app);
        QVERIFY(!app.lastState().shows(texts.offlineIndicatorLabel));

        QElapsedTimer stopped;
        stopped.start();
        service.server().stop();
        QVERIFY2(app.watchFor([&](const AppState &state) { return state.shows(texts.stateOfflineTitle); },
                              std::chrono::seconds(90)),
                 app.lastState().dump() + app.output());
        qInfo("the player said it is offline %lld ms after the service went", static_cast<long long>(stopped.elapsed()));
        const AppState told = app.lastState();
        QVERIFY2(!told.playback().value(QLatin1String("playing")).toBool(), told.dump().constData());
        QCOMPARE(mediaSessionStatus(), QStringLiteral("Paused"));
        const qint64 stalledAt = told.playback().value(QLatin1String("position_ms")).toInteger();
        // The full player covers the shell: down to the mini player, the pages and the
        // pill say what the player found, long before the app's own check would have.
        app.press({QStringLiteral("Escape")});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return !state.playback().value(QLatin1String("open")).toBool()
                            && state.shows(texts.offlineIndicatorLabel);
                 }),
                 app.lastState().dump() + app.output());

        QVERIFY(service.server().start());
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return playsPast(state, film.id, stalledAt + 500) && !state.shows(texts.offlineIndicatorLabel);
                 }),
                 app.lastState().dump() + service.requestLog() + app.output());
        QCOMPARE(mediaSessionStatus(), QStringLiteral("Playing"));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(PlayerAndPillAgreeTest)
#include "tst_player_and_pill_agree.moc"

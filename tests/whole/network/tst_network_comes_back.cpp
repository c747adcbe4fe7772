// test-needs: session-bus display
// test-runs: long
// test-limit: 600
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "core/sync/ProbeConnectivityPort.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;

class NetworkComesBackTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    void aDownloadPlaysOnAndPagesComeBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Persian") << QStringLiteral("fa");
    }

    // The service goes out of reach (every connect refused) while a downloaded song
    // plays: the song plays on, the app says it is offline, and a page that needs the
    // service says so too; once the service is back that page loads by itself.
    void aDownloadPlaysOnAndPagesComeBack()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &song = ScriptedCatalogue::song;
        const CatalogueTitle &album = ScriptedCatalogue::album;
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, song), app.lastState().dump() + service.requestLog());
        QVERIFY2(downloadFromTitlePage(app, song), app.lastState().dump() + service.requestLog());
        QVERIFY2(waitForDownloadedFile(app, QStringLiteral("*.ogg")), service.requestLog().constData());
        QVERIFY2(activate(app, Control::named("detail-action:play")), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, song.id, 1000); }),
                 app.lastState().dump().constData());

        const qint64 stoppedAt = app.state().playback().value(QLatin1String("position_ms")).toInteger();
        service.server().stop();
        // Past the probes that find the service gone: as many as turn the app offline,
        // and one more.
        const qint64 probesLater = stoppedAt + app.waitSchedule().connectivityCheck.count()
                                                   * (zel::ProbeConnectivityPort::kFailureThreshold + 1);
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, song.id, probesLater); }),
                 app.lastState().dump() + app.output());
        QVERIFY(app.lastState().playback().value(QLatin1String("playing")).toBool());
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 4),
                 app.lastState().dump().constData());
        const AppLocalizations &texts = shownTexts(app);
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(texts.offlineIndicatorLabel); },
                             std::chrono::seconds(75)),
                 app.lastState().dump().constData());

        // A page not seen before needs the service.
        QVERIFY2(activate(app, Control::startingWith(album.name)), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(texts.stateOfflineTitle); }),
                 app.lastState().dump().constData());

        QVERIFY(service.server().start());
        const qsizetype albumRequests = service.server().count("/media/" + album.id.toUtf8());
        // The next probe finds the service again; the page loads without a key pressed.
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return !state.shows(texts.stateOfflineTitle) && !state.shows(texts.offlineIndicatorLabel)
                            && state.shows(album.name);
                 },
                             std::chrono::seconds(45)),
                 app.lastState().dump() + service.requestLog());
        QVERIFY(service.server().count("/media/" + album.id.toUtf8()) > albumRequests);
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(NetworkComesBackTest)
#include "tst_network_comes_back.moc"

// test-needs: session-bus display
// test-runs: long
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class OfflineDownloadTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    // A film downloaded while the service was there opens and plays with the service
    // gone, in Persian: from the Downloads page to its page to its file.
    void aDownloadedFilmPlaysWithoutTheService()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &movie = ScriptedCatalogue::movie;
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, movie), app.lastState().dump() + service.requestLog());
        QVERIFY2(downloadFromTitlePage(app, movie), app.lastState().dump() + service.requestLog());
        QVERIFY2(app.waitFor([&](const AppState &) { return app.filesInHome("*.mp4").size() == 1; }),
                 service.requestLog().constData());
        QCOMPARE(app.terminate(), 0);
        service.server().stop();

        // Without the service the configuration is taken from this machine once the
        // service's host has been tried in vain, which takes half a minute.
        app.setPreference("settings.language_code", "fa");
        QVERIFY2(app.start(), app.output().constData());
        const QString continueOffline = QStringLiteral("ادامه به صورت آفلاین");
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(continueOffline); }, std::chrono::seconds(60)),
                 app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, continueOffline), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                 app.lastState().dump().constData());
        QVERIFY2(openDownloadsByKeys(app), app.lastState().dump().constData());
        // The film's row itself, not one of its buttons.
        QVERIFY2(walkTo(app, Control::named("download-" + movie.id)),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); }),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, movie.id, 1500); }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(OfflineDownloadTest)
#include "tst_offline_download.moc"

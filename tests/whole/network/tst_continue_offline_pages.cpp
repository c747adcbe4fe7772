// test-needs: session-bus display
// test-limit: 600
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;

// Takes one application through two launches, once per language, with the first preparing what the
// second depends on. The first signs in to the scripted service, downloads a song and quits; the
// second starts with the server stopped and the network gone, and goes on from the offline offer
// through Home and Library to the stored song. The same WholeApp object serves both launches, so
// the steps must keep their order.
class ContinueOfflinePagesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row, so the Persian run does not start with the keyring
    // session of the English one.
    void init() { clearKeyringSession(); }

    void pagesKnowTheAppWentOnOffline_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Persian") << QStringLiteral("fa");
    }

    // A song downloaded while the network was there; then a start without any network,
    // where the user chooses to go on offline. The app knows it chose that: the first
    // look at Home shows the Offline pill and the offline message, and the first look
    // at Library shows its categories, from where the downloaded song plays.
    void pagesKnowTheAppWentOnOffline()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &song = ScriptedCatalogue::song;
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, song), app.lastState().dump() + service.requestLog());
        QVERIFY2(downloadFromTitlePage(app, song), app.lastState().dump() + service.requestLog());
        // The file must have landed before the application quits, or the second launch would have
        // no finished song to play.
        QVERIFY2(waitForDownloadedFile(app, QStringLiteral("*.ogg")), service.requestLog().constData());
        QCOMPARE(app.terminate(), 0);

        service.server().stop();
        app.setNetworkGone(true);
        QVERIFY2(app.start(), app.output().constData());
        const AppLocalizations &texts = shownTexts(app);
        // The offer comes only after the start-up attempts to reach the configuration host have
        // failed, with pauses between them, hence the long limit.
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(texts.gateContinueOffline); },
                             std::chrono::seconds(45)),
                 app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, texts.gateContinueOffline), app.lastState().dump().constData());
        QVERIFY2(app.watchFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                 app.lastState().dump().constData());
        // One look, not a wait: waiting for the pill would also pass if it appeared only later,
        // once probes had failed.
        const AppState home = app.glance();
        QVERIFY2(home.shows(texts.offlineIndicatorLabel) && home.shows(texts.stateOfflineTitle), home.dump().constData());

        QVERIFY2(activateByKeys(app, texts.navLibrary), app.lastState().dump().constData());
        QVERIFY2(app.watchFor([](const AppState &state) { return state.location() == "/library"; }),
                 app.lastState().dump().constData());
        const AppState library = app.glance();
        QVERIFY2(library.shows(texts.libraryCategoryDownloaded) && library.shows(texts.libraryCategoryMyList),
                 library.dump().constData());
        QVERIFY2(goToSection(app, texts.libraryCategoryDownloaded, "/downloads"), app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named("download-" + song.id)), app.lastState().dump().constData());
        // The first Return opens the song's page, where the focus must reach Play before the
        // second Return can start it.
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); }),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, song.id, 500); }),
                 app.lastState().dump() + app.output());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(ContinueOfflinePagesTest)
#include "tst_continue_offline_pages.moc"

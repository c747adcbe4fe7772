// test-needs: session-bus display
// test-runs: long
#include "core/l10n/NumberFormatting.h"
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QtTest>

using namespace zel::test;

// Interrupts a film's download by stopping the scripted server midway, then starts the server
// again and waits for the finished file. The checks follow both the files in the application's
// home and what its downloads page shows. The order matters: the film is slowed before its
// download begins, and the server stops only once part of the film is on disk.
class DownloadWaitsForNetworkTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    // The network drops while a film downloads: its tile says it waits for the network
    // and keeps the film's size, the unfinished film is not offered under "Available
    // offline", and once the service is back the download ends whole.
    void aDownloadWaitingForTheNetworkSaysSo_data() { addLanguageRows(); }
    void aDownloadWaitingForTheNetworkSaysSo()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        ScriptedCatalogue &catalogue = service.catalogue();
        const CatalogueTitle &movie = ScriptedCatalogue::movie;
        const zel::AppLocalizations &texts = zel::appLocalizationsFor(language);
        // The expected size comes from the bytes the service serves, not from anything the
        // application reports.
        const qint64 size = catalogue.mediaContent(movie.id).size();
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, movie), app.lastState().dump() + service.requestLog());
        // At full speed the film could be complete before the server is stopped, leaving nothing
        // to wait for the network.
        catalogue.setSlowMedia(movie.id, true);
        QVERIFY2(downloadFromTitlePage(app, movie), app.lastState().dump() + service.requestLog());
        // A single partial file with bytes in it proves that the transfer has begun; an empty one
        // would not.
        QVERIFY2(app.waitFor([&](const AppState &) {
                     const QStringList parts = app.filesInHome(QStringLiteral("*.mp4.part"));
                     return parts.size() == 1 && QFileInfo(parts.first()).size() > 0;
                 }),
                 service.requestLog() + app.filesInHome(QStringLiteral("*")).join('\n').toUtf8());
        QVERIFY2(openDownloadsByKeys(app), app.lastState().dump().constData());

        service.server().stop();
        const QString waiting = texts.downloadsStatusWaitingForNetworkPrefix + zel::formatBytes(size, texts);
        // This is how a tile would read if it had lost the film's size: zero bytes of zero bytes.
        const QString nothingOfNothing = zel::formatBytes(0, texts) + texts.downloadsStatusOf + zel::formatBytes(0, texts);
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(waiting); }, std::chrono::seconds(60)),
                 app.lastState().dump().constData());
        // The search result carries the page's state too, so one snapshot answers both checks
        // below.
        const AppState told = app.find(QJsonObject{{QStringLiteral("name"), QStringLiteral("offline-") + movie.id}});
        QVERIFY2(!told.shows(nothingOfNothing), told.dump().constData());
        // Nothing unfinished is offered as playable without the network.
        QVERIFY2(told.found().isEmpty(), told.dump().constData());

        catalogue.setSlowMedia(movie.id, false);
        QVERIFY(service.server().start());
        // The pattern does not match a name ending in .mp4.part, so the partial file cannot pass
        // for the finished one.
        QVERIFY2(waitForDownloadedFile(app, QStringLiteral("*.mp4")),
                 service.requestLog() + app.filesInHome(QStringLiteral("*")).join('\n').toUtf8());
        // The tile may change a little after the file lands, so its text is waited for.
        QVERIFY2(app.waitFor([&](const AppState &state) { return !state.shows(waiting); }), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(DownloadWaitsForNetworkTest)
#include "tst_download_waits_for_network.moc"

// test-needs: session-bus display
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "Sha256.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class DownloadRefreshTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    // A film's download address runs out mid-body and is refused from then on: the app
    // asks the service for a new address and goes on from the bytes on disk against it,
    // guarded by the file's validator, and the finished file is whole.
    void aDownloadWhoseAddressExpiresGoesOnFromANewAddress()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        ScriptedCatalogue &catalogue = service.catalogue();
        const CatalogueTitle &movie = ScriptedCatalogue::movie;
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, movie), app.lastState().dump() + service.requestLog());
        catalogue.expireMidPlay(movie.id);
        QVERIFY2(downloadFromTitlePage(app, movie), app.lastState().dump() + service.requestLog());
        const QByteArray checksum = sha256(catalogue.mediaContent(movie.id));
        QVERIFY2(app.waitFor([&](const AppState &) {
                     const QStringList files = app.filesInHome("*.mp4");
                     return files.size() == 1 && fileSha256(files.first()) == checksum;
                 }),
                 service.requestLog() + app.filesInHome("*").join('\n').toUtf8());

        QCOMPARE(catalogue.downloadAddressRefreshes(), 1);
        const QList<RecordedRequest> asked = catalogue.mediaRequests(movie.id);
        QVERIFY(!asked.first().hasHeader("Range"));
        const RecordedRequest &last = asked.last();
        QVERIFY(last.target != asked.first().target);
        const QByteArray range = last.header("Range");
        QVERIFY2(range.startsWith("bytes=") && range != "bytes=0-", range.constData());
        QVERIFY(last.hasHeader("If-Range"));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(DownloadRefreshTest)
#include "tst_download_refresh.moc"

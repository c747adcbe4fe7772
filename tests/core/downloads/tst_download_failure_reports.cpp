/*
 * Checks the JSON body built for a failed download and that one failure is sent once. A table of
 * items is turned into bodies and compared with the expected JSON, with no transfer involved. The
 * last test instead drives a real store into a failure and counts what the listening reporter
 * hands to its send callback. That callback only appends to a list, so nothing leaves the process.
 */
#include "RunTask.h"
#include "core/downloads/BackgroundTransferEngine.h"
#include "core/downloads/DownloadFailureReporter.h"
#include "core/downloads/DownloadStore.h"
#include "platform/transfer/FileDownloader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using namespace zel::test;

// The item column of the body table stores DownloadItem in a QVariant, which needs the type
// declared.
Q_DECLARE_METATYPE(zel::DownloadItem)

namespace {

DownloadItem failedItem()
{
    DownloadItem item;
    item.id = item.mediaId = QStringLiteral("m1");
    item.kind = MediaKind::movie;
    item.status = DownloadItemStatus::failed;
    return item;
}

// Each member is built from those above it, so the declaration order matters: destruction runs in
// reverse, and the reporter goes before the store it watches and before the list its callback
// fills.
struct ReporterHarness {
    QTemporaryDir dir;
    std::unique_ptr<FileDownloader> downloader;
    std::unique_ptr<BackgroundTransferEngine> engine;
    std::unique_ptr<DownloadStore> store;
    QList<QJsonObject> sent;
    std::unique_ptr<DownloadFailureReporter> reporter;

    ReporterHarness()
    {
        FileDownloaderOptions options;
        options.baseDirectory = dir.path();
        options.sharedDirectory = dir.filePath(QStringLiteral("Downloads"));
        downloader = std::make_unique<FileDownloader>(options);
        engine = std::make_unique<BackgroundTransferEngine>(*downloader);
        store = std::make_unique<DownloadStore>(*engine, nullptr, [] { return qint64(0); });
        // The callback captures this, so the harness must stay where it was built. The last
        // argument supplies the app_version seen in every expected body.
        reporter = std::make_unique<DownloadFailureReporter>(
            *store, QStringLiteral("linux"),
            [this](QJsonObject body) -> QCoro::Task<void> {
                sent.append(body);
                co_return;
            },
            [] { return std::optional(QStringLiteral("1.2.3")); });
        reporter->start();
    }
};

}

class DownloadFailureReportsTest : public QObject {
    Q_OBJECT
private slots:
    void bodies_data()
    {
        QTest::addColumn<DownloadItem>("item");
        QTest::addColumn<QByteArray>("body");
        DownloadItem auth = failedItem();
        auth.lastHttpStatus = 403;
        auth.sourceHost = QStringLiteral("cdn.example");
        QTest::newRow("auth") << auth
            << QByteArray("{\"media_id\":\"m1\",\"stage\":\"auth\",\"retry_count\":0,\"kind\":\"movie\",\"http_status\":403,\"error_code\":\"http_403\",\"platform\":\"linux\",\"app_version\":\"1.2.3\",\"url_host\":\"cdn.example\"}");
        DownloadItem integrity = failedItem();
        integrity.status = DownloadItemStatus::integrityFailed;
        integrity.error = QStringLiteral("integrity check failed: size mismatch");
        QTest::newRow("integrity") << integrity
            << QByteArray("{\"media_id\":\"m1\",\"stage\":\"integrity\",\"retry_count\":0,\"kind\":\"movie\",\"error_code\":\"size_mismatch\",\"platform\":\"linux\",\"app_version\":\"1.2.3\"}");
        DownloadItem storage = failedItem();
        storage.error = QStringLiteral("insufficient storage");
        QTest::newRow("storage") << storage
            << QByteArray("{\"media_id\":\"m1\",\"stage\":\"storage\",\"retry_count\":0,\"kind\":\"movie\",\"error_code\":\"storage_full\",\"platform\":\"linux\",\"app_version\":\"1.2.3\"}");
        // Pushes several fields out of range at once. The 300-character id is cut to 190 and 80
        // retries become 50. Status 600 is left out as http_status yet still names the error code
        // http_600, ahead of the connection error text. The host with an underscore is dropped.
        DownloadItem clamped = failedItem();
        clamped.mediaId = QString(300, QLatin1Char('x'));
        clamped.retryCount = 80;
        clamped.lastHttpStatus = 600;
        clamped.sourceHost = QStringLiteral("bad_host");
        clamped.kind = MediaKind::series;
        clamped.error = QStringLiteral("connection error: Connection refused");
        QTest::newRow("clamped") << clamped
            << (QByteArray("{\"media_id\":\"") + QByteArray(190, 'x')
                + "\",\"stage\":\"transfer\",\"retry_count\":50,\"kind\":\"series\",\"error_code\":\"http_600\",\"platform\":\"linux\",\"app_version\":\"1.2.3\"}");
        // Same kind as the row above, but the episode number turns "series" into "episode" in the
        // body.
        DownloadItem episode = failedItem();
        episode.kind = MediaKind::series;
        episode.episodeNumber = 2;
        episode.error = QStringLiteral("the transfer timed out");
        QTest::newRow("episode timed out") << episode
            << QByteArray("{\"media_id\":\"m1\",\"stage\":\"transfer\",\"retry_count\":0,\"kind\":\"episode\",\"error_code\":\"network_error\",\"platform\":\"linux\",\"app_version\":\"1.2.3\"}");
    }
    void bodies()
    {
        QFETCH(DownloadItem, item);
        QFETCH(QByteArray, body);
        ReporterHarness h;
        // Compared as objects, so the key order of the expected text does not matter.
        QCOMPARE(h.reporter->reportBody(item), QJsonDocument::fromJson(body).object());
    }

    void reportsEachNewFailureOncePerRetry()
    {
        ReporterHarness h;
        DownloadItem item = failedItem();
        item.status = DownloadItemStatus::queued;
        QVERIFY(h.store->markResolving(item));
        // The empty address makes the enqueue fail at once, which the reporter hears from the
        // store. No transfer had begun, hence the stage "resolve".
        QVERIFY(!runTask(h.store->enqueue(item, QString(), false)));
        QCOMPARE(h.sent.size(), 1);
        QCOMPARE(h.sent.first().value(QStringLiteral("stage")).toString(), QStringLiteral("resolve"));
        // The same failure published again is not sent twice.
        h.store->markWatched(item.id, QDateTime::currentDateTimeUtc());
        QCOMPARE(h.sent.size(), 1);
    }
};

QTEST_MAIN(DownloadFailureReportsTest)
#include "tst_download_failure_reports.moc"

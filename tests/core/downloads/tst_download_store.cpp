/*
 * Drives the download store through whole downloads, failures, restarts and lost records, using a
 * file downloader and a scripted loopback server. Most tests build a DownloadStoreHarness, script
 * the server's answers, enqueue an item and wait until the store has settled it, then look at the
 * files, the task records and the published list. Restart tests alter the records or files on disk
 * between two lives of the store, and then boot it again. Time comes from the harness clock, so
 * back-offs pass only when a test advances it. A few tests at the top check naming and metadata
 * helpers without any transfer.
 */
#include "base/AppException.h"
#include "core/downloads/BackgroundTransferEngine.h"
#include "core/downloads/DownloadExporter.h"
#include "core/downloads/DownloadFailureReporter.h"
#include "core/downloads/DownloadFiles.h"
#include "core/downloads/DownloadStore.h"
#include "core/downloads/PlaybackManifestSource.h"
#include "core/downloads/StorageEviction.h"
#include "core/downloads/UrlProvider.h"
#include "core/platform/SaveFilePort.h"
#include "core/playback/data/PlaybackManifest.h"
#include "core/settings/SettingsService.h"
#include "DownloadStoreHarness.h"
#include "FakeClock.h"
#include "LogCapture.h"
#include "LoopbackApi.h"
#include "platform/transfer/FileDownloader.h"
#include "platform/transfer/FinishedFileMark.h"
#include "RunTask.h"
#include "SettleWait.h"
#include "Sha256.h"
#include "TaskRecordDamage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace zel;
using namespace zel::test;

namespace {

// Gives id and mediaId the same value, so a test can use one string for the store's lookups, the
// task id and the media id sent to the server. Tests wanting another kind or size change the
// returned copy.
DownloadItem song(const QString &id = QStringLiteral("s1"))
{
    DownloadItem item;
    item.id = item.mediaId = id;
    item.title = QStringLiteral("Song ") + id;
    item.kind = MediaKind::song;
    return item;
}

// Writes the bytes as the whole file, making its folder.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The result of mkpath is not checked, because opening the file fails anyway when the folder
    // is missing. Comparing the written size turns a short write into false as well.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The copy the downloader keeps of one task's record.
QString recordCopyPath(const DownloadStoreHarness &h, const QByteArray &taskId)
{
    // The file is named by the hex SHA-256 of the task id, so an id with slashes or dots still
    // gives a plain file name. This must match the downloader's own naming, or the tests would
    // remove and plant copies it does not look at.
    const QByteArray digest = QCryptographicHash::hash(taskId, QCryptographicHash::Sha256).toHex();
    return QDir(h.dir.filePath(QStringLiteral("data/zel_downloads_records")))
        .filePath(QString::fromLatin1(digest) + QStringLiteral(".json"));
}

bool removeRecordCopy(const DownloadStoreHarness &h, const QByteArray &taskId)
{
    // Returns false when there was no copy to remove, so a caller's QVERIFY also proves that the
    // downloader had written one.
    return QFile::remove(recordCopyPath(h, taskId));
}

// A copy of a finished song's record, as if the downloader had kept it, claiming the file
// at the path.
bool plantRecordCopy(const DownloadStoreHarness &h, const QString &taskId, const QString &filePath, qint64 size)
{
    // Everything except the path is what a genuine finished song would have: its metadata is
    // readable, its status is complete and its size is given. Whether the download is listed
    // therefore hangs on the claimed path alone.
    TaskRecord record;
    record.task.taskId = taskId;
    record.task.url = QStringLiteral("https://h/") + taskId + QStringLiteral(".mp3");
    record.task.filename = QFileInfo(filePath).fileName();
    record.task.directory = record.task.group = QString::fromLatin1(BackgroundTransferEngine::kGroup);
    record.task.metaData = song(taskId).metaDataText();
    record.status = TransferStatus::complete;
    record.progress = 1;
    record.expectedFileSize = size;
    record.filePath = filePath;
    record.enqueueOrder = 100;
    return writeFile(recordCopyPath(h, taskId.toUtf8()), QJsonDocument(record.toJson()).toJson());
}

// For tests that care which downloads came back and not in what order they are listed.
QStringList sortedIds(const DownloadStore &store)
{
    QStringList ids;
    for (const DownloadItem &item : store.items())
        ids << item.id;
    ids.sort();
    return ids;
}

// A transfer facility whose task records cannot be read.
class UnreadableEngine final : public DownloadEngine {
public:
    bool enqueue(const EngineDownloadRequest &) override { return false; }
    bool pause(const QString &) override { return false; }
    bool resume(const QString &) override { return false; }
    bool cancel(const QString &) override { return false; }
    void deleteFile(const QString &, const std::optional<QString> &) override {}
    std::optional<qint64> statFile(const QString &) override { return std::nullopt; }
    QCoro::Task<std::optional<QString>> moveToSharedStorage(QString, QString) override { co_return std::nullopt; }
    void updateMetaData(const QString &, const QString &) override {}
    // The one call that matters here: it throws while the store is restoring its list.
    RestoredDownloads restoredItems() override { throw std::runtime_error("task records unreadable"); }
    void boot(int) override { ++boots; }
    void rehydrate() override {}
    void configureNotices(const QString &, const QString &) override {}
    // Counts boot calls, so a test can tell whether the store went on to start the engine after
    // the failed read.
    int boots = 0;
};

}

class DownloadStoreTest : public QObject {
    Q_OBJECT
private slots:
    void aFailedBootLeavesADebugLineAndAnEmptyStore()
    {
        UnreadableEngine engine;
        DownloadStore store(engine, nullptr, [] { return qint64(0); });
        // Created before boot, so that the line logged during it is caught.
        LogCapture log("default");
        runTask(store.boot(QStringLiteral("Done"), QStringLiteral("Failed"), 3));
        QCOMPARE(log.messages().size(), 1);
        QVERIFY(log.messages().first().contains(QLatin1String("task records unreadable")));
        // The exception stops the boot before the engine is started. Nothing may run on records
        // that could not be read.
        QCOMPARE(engine.boots, 0);
        QVERIFY(store.items().isEmpty());
        // A page waiting for the list stops showing that it loads.
        QVERIFY(store.isRestored());
    }

    // Each row gives an id, an address and the file name made from them. The id supplies the stem
    // and the last path segment of the address supplies the extension, if it has a usable one.
    void fileNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        // The space and the slash each become an underscore, giving ep_1_2, and the extension is
        // lowered from MP4 to mp4.
        QTest::newRow("unsafe id, upper-case extension") << QStringLiteral("ep 1/2") << QStringLiteral("https://h/a/b.MP4") << QStringLiteral("ep_1_2.mp4");
        // The only dot is in the folder v1.2, so looking for the last dot of the whole address
        // would wrongly find "2/file". The name stays without an extension.
        QTest::newRow("dot in a folder only") << QStringLiteral("x") << QStringLiteral("https://h/v1.2/file") << QStringLiteral("x");
        // An ending of seven letters is taken for part of the name and not for an extension, so it
        // is dropped. The next row does the same for an ending with a character other than a
        // letter or digit.
        QTest::newRow("seven letters") << QStringLiteral("x") << QStringLiteral("https://h/f.abcdefg") << QStringLiteral("x");
        QTest::newRow("odd character") << QStringLiteral("x") << QStringLiteral("https://h/f.m-4") << QStringLiteral("x");
        // The id already ends in the extension, so it is not added again to make a.mp3.mp3.
        QTest::newRow("already there") << QStringLiteral("a.mp3") << QStringLiteral("https://h/a.mp3") << QStringLiteral("a.mp3");
        // Both dots are replaced, as the plain name ".." would mean the parent folder. A single
        // leading dot is replaced too, in the next row, which keeps the file from being hidden.
        QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("https://h/f") << QStringLiteral("__");
        QTest::newRow("leading dot") << QStringLiteral(".hidden") << QStringLiteral("https://h/f.mp3") << QStringLiteral("_hidden.mp3");
    }
    void fileNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(downloadFilename(id, url), name);
    }

    void exportNames_data()
    {
        QTest::addColumn<QString>("title");
        // The kind travels as an int, which QTest can store without declaring MediaKind as a
        // metatype. The test casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("audio keeps its own extension") << QStringLiteral("Song") << int(MediaKind::song) << QStringLiteral("/d/s1.m4a") << QStringLiteral("Song.m4a");
        // With no extension on the stored file, the kind picks one: mp4 for this movie, mp3 for
        // the podcast in the next row.
        QTest::newRow("no extension: video") << QStringLiteral("Film") << int(MediaKind::movie) << QStringLiteral("/d/m1") << QStringLiteral("Film.mp4");
        QTest::newRow("no extension: audio") << QStringLiteral("Talk") << int(MediaKind::podcast) << QStringLiteral("/d/p1") << QStringLiteral("Talk.mp3");
        // The outer spaces are trimmed first, then the slash, the colon and the question mark each
        // become an underscore: " a/b:c? " gives a_b_c_ and the file's own extension follows.
        QTest::newRow("unsafe characters, blank title") << QStringLiteral(" a/b:c? ") << int(MediaKind::song) << QStringLiteral("/d/x.flac") << QStringLiteral("a_b_c_.flac");
        // The ending is compared without regard to case, so MP3 in the title counts as the file's
        // mp3 and the title's spelling is kept.
        QTest::newRow("title already ends with it") << QStringLiteral("Mix.MP3") << int(MediaKind::song) << QStringLiteral("/d/x.mp3") << QStringLiteral("Mix.MP3");
    }
    void exportNames()
    {
        QFETCH(QString, title);
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, name);
        DownloadItem item = song();
        item.title = title;
        item.kind = MediaKind(kind);
        item.filePath = path;
        QCOMPARE(suggestedExportFilename(item), name);
    }

    void exportSavesACopy()
    {
        QTemporaryDir dir;
        // 3 MiB and 17 bytes, 3,145,745 in all, so a copy made in blocks must also carry over a
        // short last piece. The digest below would show it missing.
        const QByteArray content = sampleBytes(3 * 1024 * 1024 + 17);
        DownloadItem item = song();
        item.filePath = dir.filePath(QStringLiteral("s1.m4a"));
        QFile file(*item.filePath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        // Closing flushes the buffered bytes to disk before the exporter reads the file by its
        // path.
        file.close();
        AnsweringSaveFilePort port;
        // The port has no answer yet, which stands for a dialog closed without a choice. That
        // gives false and no exception, so a caller can tell a cancelled export from a failed one.
        QVERIFY(!runTask(DownloadExporter::exportItem(item, port))); // the dialog was closed
        QCOMPARE(port.suggested, QStringLiteral("Song s1.m4a"));
        port.answer = dir.filePath(QStringLiteral("copy.m4a"));
        QVERIFY(runTask(DownloadExporter::exportItem(item, port)));
        QCOMPARE(fileSha256(*port.answer), sha256(content));
        // The export copies and does not move: the download must still have its own file.
        QVERIFY(QFile::exists(*item.filePath));
        // Failures are reported, never taken for a saved copy.
        port.answer = dir.filePath(QStringLiteral("missing-folder/copy.m4a"));
        QVERIFY_THROWS_EXCEPTION(ExportFailure, runTask(DownloadExporter::exportItem(item, port)));
        item.filePath.reset();
        // Written out with try and catch because the message is checked as well as the type. QFAIL
        // catches the case where nothing is thrown.
        try {
            runTask(DownloadExporter::exportItem(item, port));
            QFAIL("an item without a file was exported");
        } catch (const ExportFailure &failure) {
            QCOMPARE(failure.message(), QStringLiteral("No file to export"));
        }
    }

    void foldersStayInsideTheirRoot()
    {
        DownloadItem episode = song();
        episode.kind = MediaKind::series;
        // Without a seriesId the folder falls back to the item's own id.
        QCOMPARE(sharedStorageSubdirectoryFor(episode), QStringLiteral("Series/s1"));
        episode.seriesId = QStringLiteral("../../etc");
        // The leading two dots and both slashes become underscores, while the inner dots stay:
        // "../../etc" gives "___.._etc". With no slash left it is a single folder name and cannot
        // climb out of Series.
        QCOMPARE(sharedStorageSubdirectoryFor(episode), QStringLiteral("Series/___.._etc"));
        QCOMPARE(sharedStorageSubdirectoryFor(song()), QStringLiteral("Music"));
        try {
            // An artist has no folder to fall back on, so the lookup must throw instead of
            // returning some category.
            categoryFor(MediaKind::artist);
            QFAIL("an artist has a category");
        } catch (const AppException &error) {
            QCOMPARE(error.text(), QStringLiteral("artist content is never downloadable"));
        }
    }

    void metadataRoundTrip()
    {
        DownloadItem item = song();
        // The 250 milliseconds are there on purpose: a text form that kept only whole seconds
        // would fail the comparison below.
        item.watchedAt = QDateTime(QDate(2026, 2, 1), QTime(8, 30, 0, 250), Qt::UTC);
        item.deviceId = QStringLiteral("dev");
        item.lastHttpStatus = 403;
        item.sourceHost = QStringLiteral("cdn");
        item.subtitlePaths.insert(QStringLiteral("en"), QStringLiteral("/x/s1.en.vtt"));
        // Status and the values after it are passed in beside the metadata, as they do not come
        // from that map.
        const DownloadItem back = DownloadItem::fromMetaData(item.id, item.mediaId, item.toMetaData(), item.status, 0, 0, {});
        QCOMPARE(back.watchedAt, item.watchedAt);
        QCOMPARE(back.subtitlePaths, item.subtitlePaths);
        // Device, last HTTP status and host were set above but are not part of the metadata, so
        // they come back empty. Code that needs them after a restart cannot take them from there.
        QVERIFY(!back.deviceId && !back.lastHttpStatus && !back.sourceHost);
        // An empty map must still give a usable item. These defaults also decide how metadata
        // lacking one of the keys is read.
        const DownloadItem bare = DownloadItem::fromMetaData(QStringLiteral("b"), QStringLiteral("b"), {}, DownloadItemStatus::queued, 0, 0, {});
        QCOMPARE(bare.title, QString());
        QCOMPARE(bare.kind, MediaKind::song);
        QCOMPARE(bare.priority, 5);
        QCOMPARE(bare.retryCount, 0);
    }

    void downloadCompletesMovesAndDeletes()
    {
        DownloadStoreHarness h;
        const QByteArray content = sampleBytes(70'000);
        h.serve("/a.mp3", content);
        DownloadItem item = song();
        // Matches what the server sends, so the size check passes and the file goes on to the
        // shared folder.
        item.expectedBytes = content.size();
        QVERIFY(runTask(h.store->enqueue(item, h.url("/a.mp3"), false)));
        QTRY_VERIFY(h.settled(QStringLiteral("s1")));
        // Copied out of the store, because the removal below takes the entry away and its path is
        // still needed afterwards.
        const DownloadItem done = *h.store->item(QStringLiteral("s1"));
        // The finished file no longer lies where it was downloaded: a song moves to Music under
        // the shared directory, named after its id with the extension of the address.
        QCOMPARE(*done.filePath, QDir(h.options.sharedDirectory).filePath(QStringLiteral("Music/s1.mp3")));
        QCOMPARE(fileSha256(*done.filePath), sha256(content));
        QCOMPARE(done.receivedBytes, content.size());
        QCOMPARE(done.sourceHost, QStringLiteral("127.0.0.1"));
        runTask(h.store->remove(QStringLiteral("s1")));
        QVERIFY(!QFile::exists(*done.filePath));
        // The downloader's record has to go along with the file and the list entry, or the next
        // start would bring the download back from it.
        QVERIFY(!h.downloader->taskRecord(QStringLiteral("s1")));
        QVERIFY(h.store->items().isEmpty());
    }

    void progressIsToldForItsDownloadAloneAndKeepsItsPlace()
    {
        DownloadStoreHarness h;
        const QByteArray content = sampleBytes(600'000, 5);
        // The answer is set to go out in pieces of 32 KiB. 600,000 bytes need 19 of them, the last
        // one partly filled, which leaves time for reports before the end.
        h.api.server.route("/slow.mp3", [content](const RecordedRequest &request) {
            ScriptedResponse response = staticFileResponse(request, content);
            response.trickleMs = 5;
            response.trickleBytes = 32 * 1024;
            return response;
        });
        // A blank address fails at once, but the item stays listed. It is the neighbour that shows
        // whether a report reaches the wrong download or the running one changes its place.
        QVERIFY(!runTask(h.store->enqueue(song(QStringLiteral("idle")), QStringLiteral(" "), false)));
        QList<qint64> progressed;
        QList<qint64> publishedPartway;
        // Connected before the enqueue so that no report is missed. The store must hold the new
        // byte count before it emits, since a listener may read the item back at once. A QCOMPARE
        // failing in this lambda leaves only the lambda, though the test is still marked as
        // failed.
        connect(h.store.get(), &DownloadStore::itemProgressed, this, [&](const DownloadItem &item) {
            QCOMPARE(item.id, QStringLiteral("s1"));
            QCOMPARE(h.store->item(item.id)->receivedBytes, item.receivedBytes);
            progressed << item.receivedBytes;
        });
        connect(h.store.get(), &DownloadStore::itemsChanged, this, [&](const QList<DownloadItem> &items) {
            for (const DownloadItem &each : items) {
                // Zero and the full size are left out, because changes of state at the start and
                // the end may rightly publish those.
                if (each.receivedBytes > 0 && each.receivedBytes < content.size())
                    publishedPartway << each.receivedBytes;
            }
        });
        QVERIFY(runTask(h.store->enqueue(song(), h.url("/slow.mp3"), false)));
        QTRY_VERIFY_WITH_TIMEOUT(h.settled(QStringLiteral("s1")), 30'000);
        QVERIFY2(std::any_of(progressed.cbegin(), progressed.cend(), [&](qint64 bytes) { return bytes < content.size(); }),
                 "no report part-way");
        // Equal neighbours pass, so a repeated report is allowed and only a falling count fails.
        QVERIFY2(std::is_sorted(progressed.cbegin(), progressed.cend()), "the bytes went back");
        // The whole list goes out only for changes of state, never for a report.
        QVERIFY2(publishedPartway.isEmpty(), "a report published the whole list");
        QCOMPARE(h.store->items().size(), 2);
        // The first one enqueued is still first after all the updates, so the running item was
        // changed in place and not taken out and appended again.
        QCOMPARE(h.store->items().first().id, QStringLiteral("idle"));
        QCOMPARE(h.store->items().last().receivedBytes, content.size());
    }

    void refusedAddressIsRefreshedOnce()
    {
        DownloadStoreHarness h;
        const QByteArray content = sampleBytes(20'000);
        // One refusal, waiting in the queue for the first request to the old address. The store
        // should then ask for a new address and not try this one again.
        h.api.server.enqueue("/old.mp3", ScriptedResponse::withStatus(403));
        h.serve("/new.mp3", content);
        // The address is put together when the request arrives and h is captured by reference, so
        // h must outlive the route.
        h.api.server.route("/downloads/refresh-url", [&](const RecordedRequest &) {
            return ScriptedResponse::json(QByteArray("{\"url\":\"") + h.url("/new.mp3").toUtf8() + "\"}");
        });
        // True means that the transfer was accepted. The 403 comes later and shows only in the
        // item's state.
        QVERIFY(runTask(h.store->enqueue(song(), h.url("/old.mp3"), false)));
        QTRY_VERIFY(h.settled(QStringLiteral("s1")));
        QCOMPARE(h.api.server.count("/downloads/refresh-url"), 1);
        // Dereferenced without comparing to the end, which the count check above makes possible:
        // QCOMPARE returns from the test when no such request came.
        const RecordedRequest refresh = *std::find_if(h.api.server.requests().cbegin(), h.api.server.requests().cend(),
                                                      [](const RecordedRequest &r) { return r.path() == "/downloads/refresh-url"; });
        QCOMPARE(refresh.method, QByteArray("POST"));
        QCOMPARE(QJsonDocument::fromJson(refresh.body).object().value(QStringLiteral("media_id")).toString(), QStringLiteral("s1"));
        QCOMPARE(fileSha256(*h.store->item(QStringLiteral("s1"))->filePath), sha256(content));
    }

    void refreshedDownloadResumesFromItsPartialFile_data()
    {
        // The tag of the file at the new address. The partial file was fetched under "v1", so the
        // tag decides whether its bytes can still be used.
        QTest::addColumn<QByteArray>("freshEtag");
        QTest::newRow("same file: the rest is fetched") << QByteArray("\"v1\"");
        QTest::newRow("file changed: fetched whole") << QByteArray("\"v2\"");
    }
    void refreshedDownloadResumesFromItsPartialFile()
    {
        QFETCH(QByteArray, freshEtag);
        DownloadStoreHarness h;
        const QByteArray content = sampleBytes(300'000);
        const bool sameFile = freshEtag == "\"v1\"";
        // The changed file differs in seed and in length. An old half joined to a new rest would
        // therefore show in the digest.
        const QByteArray fresh = sameFile ? content : sampleBytes(280'000, 9);
        const qsizetype half = content.size() / 2;
        // The old address sends half the file before the link drops, then has expired.
        ScriptedResponse cut = staticFileResponse(RecordedRequest{}, content, "\"v1\"");
        // 150,000 bytes are sent although 300,000 are declared, and then the connection closes.
        // The transfer thus sees a dropped link and keeps what it has, instead of taking the half
        // for the whole file.
        cut.body = content.left(half);
        cut.declaredLength = content.size();
        cut.closeAfterBody = true;
        h.api.server.enqueue("/old.mp3", cut);
        // Queued after the cut answer, so it meets the transfer's second request, the one made to
        // resume.
        h.api.server.enqueue("/old.mp3", ScriptedResponse::withStatus(403));
        qsizetype served = 0;
        h.api.server.route("/new.mp3", [&](const RecordedRequest &request) {
            ScriptedResponse response = staticFileResponse(request, fresh, freshEtag);
            // Adds up the bytes the new address really sends, after any range has been applied. A
            // resume that quietly fetched everything again would show here.
            served += response.body.size();
            return response;
        });
        h.api.server.route("/downloads/refresh-url", [&](const RecordedRequest &) {
            return ScriptedResponse::json(QByteArray("{\"url\":\"") + h.url("/new.mp3").toUtf8() + "\"}");
        });
        QVERIFY(runTask(h.store->enqueue(song(), h.url("/old.mp3"), false)));
        // The predicate has a side effect: each poll that finds no second request moves the clock
        // on five seconds. It looks before it moves, so the clock stands still once the request is
        // there.
        const auto expiredAddressAsked = [&] {
            if (h.api.server.count("/old.mp3") >= 2)
                return true;
            h.clock.advance(std::chrono::seconds(5)); // the transfer's own retry after the drop
            return false;
        };
        QTRY_VERIFY(expiredAddressAsked());
        QTRY_VERIFY(h.settled(QStringLiteral("s1")));

        QCOMPARE(h.api.server.count("/new.mp3"), 1);
        const RecordedRequest resumed = *std::find_if(h.api.server.requests().cbegin(), h.api.server.requests().cend(),
                                                      [](const RecordedRequest &r) { return r.path() == "/new.mp3"; });
        // The resume point survives the change of address: half of 300,000 gives "bytes=150000-".
        QCOMPARE(resumed.header("Range"), QByteArray("bytes=") + QByteArray::number(half) + '-');
        // The old file's tag goes along in both rows. A server holding another version then
        // ignores the range and sends the whole file.
        QCOMPARE(resumed.header("If-Range"), QByteArray("\"v1\""));
        // For the same file 300,000 - 150,000 = 150,000 bytes are sent. For the changed one it is
        // all 280,000, and the kept half is thrown away.
        QCOMPARE(served, sameFile ? content.size() - half : fresh.size());
        QCOMPARE(fileSha256(*h.store->item(QStringLiteral("s1"))->filePath), sha256(fresh));
    }

    void checksumDecidesWhetherADownloadIsDone_data()
    {
        // Tells which of the two endings in the test applies. The form column is the checksum
        // text, with %1 standing for the hex digest.
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("form");
        QTest::newRow("matching hex") << true << QStringLiteral("%1");
        QTest::newRow("matching, named and upper case") << true << QStringLiteral("SHA256:%1");
        QTest::newRow("another file's") << false << QStringLiteral("%1");
        // The digest in this row is the right SHA-256 and only its label is wrong. A checksum that
        // cannot be read must count as a mismatch and must not be skipped.
        QTest::newRow("unreadable form") << false << QStringLiteral("md5:%1");
    }
    void checksumDecidesWhetherADownloadIsDone()
    {
        QFETCH(bool, matches);
        QFETCH(QString, form);
        DownloadStoreHarness h;
        const QByteArray content = sampleBytes(50'000);
        h.serve("/a.mp3", content);
        // Only the row "another file's" gets a foreign digest. The md5 row keeps the true one, so
        // it can fail for no reason but its form.
        const QByteArray named = matches || form.startsWith(QLatin1String("md5")) ? sha256(content) : sha256("other");
        DownloadItem item = song();
        item.checksum = form.arg(QString::fromLatin1(form.startsWith(QLatin1String("SHA")) ? named.toUpper() : named));
        // The size is right in every row, which leaves the checksum as the only check that can
        // refuse the file.
        item.expectedBytes = content.size();
        QList<DownloadItemStatus> published;
        // Collects every status ever published. Looking at the item at the end would miss a
        // download shown as done for a moment before its check failed.
        connect(h.store.get(), &DownloadStore::itemsChanged, this, [&](const QList<DownloadItem> &items) {
            for (const DownloadItem &each : items)
                published.append(each.status);
        });
        QVERIFY(runTask(h.store->enqueue(item, h.url("/a.mp3"), false)));
        if (matches) {
            QTRY_VERIFY(h.settled(QStringLiteral("s1")));
            QCOMPARE(h.api.server.count("/a.mp3"), 1);
            QCOMPARE(fileSha256(*h.store->item(QStringLiteral("s1"))->filePath), sha256(content));
            return;
        }
        // One more fetch, then the download stays failed and is never counted as done.
        QTRY_COMPARE(h.api.server.count("/a.mp3"), 2);
        QTRY_COMPARE(h.status(QStringLiteral("s1")), DownloadItemStatus::integrityFailed);
        QCOMPARE(*h.store->item(QStringLiteral("s1"))->error, QStringLiteral("integrity check failed: checksum mismatch"));
        QVERIFY(!published.contains(DownloadItemStatus::done));
        // The check comes before the move: a file that fails it does not reach the shared folder,
        // where other programs could find it.
        QVERIFY(QDir(h.options.sharedDirectory).isEmpty());
        // Asked again after the final status, as the first count could have been met while a third
        // request was still to come.
        QCOMPARE(h.api.server.count("/a.mp3"), 2);
    }

    void refreshedAddressMustBeWeb()
    {
        DownloadStoreHarness h;
        h.api.server.enqueue("/old.mp3", ScriptedResponse::withStatus(403));
        // The refresh service itself answers with a local file address. The reply of the app's own
        // server gets the same check of the scheme as an address handed to enqueue.
        h.api.server.route("/downloads/refresh-url", [](const RecordedRequest &) {
            return ScriptedResponse::json("{\"url\":\"file:///etc/passwd\"}");
        });
        // The manifest, the other source of a new address, offers a local file too. With both
        // refused, nothing is left to try and the download must end as failed.
        h.manifests.path = QStringLiteral("file:///etc/shadow");
        QVERIFY(runTask(h.store->enqueue(song(), h.url("/old.mp3"), false)));
        QTRY_COMPARE(h.status(QStringLiteral("s1")), DownloadItemStatus::failed);
        QCOMPARE(h.api.server.count("/downloads/refresh-url"), 1);
        // Had a file address been accepted, its content would have ended up here as a finished
        // song.
        QVERIFY(QDir(h.options.sharedDirectory).isEmpty());
    }

    void serverErrorsScheduleRetries()
    {
        DownloadStoreHarness h;
        // Answers each path that has no script of its own, so all the attempts below get the same
        // 500.
        h.api.server.setDefault(ScriptedResponse::withStatus(500));
        QVERIFY(runTask(h.store->enqueue(song(), h.url("/broken.mp3"), false)));
        // The transfer's own three retries come first. Each back-off starts only once the
        // answer is read, which can come after the server counted the request: time moves
        // on until the next request arrives, never after it.
        QTRY_COMPARE(h.api.server.count("/broken.mp3"), 1);
        // Request 1 has arrived already. The loop waits for numbers 2, 3 and 4, which are the
        // three retries.
        for (int requests = 2; requests <= 4; ++requests) {
            const auto nextRequestArrived = [&] {
                if (h.api.server.count("/broken.mp3") >= requests)
                    return true;
                h.clock.advance(std::chrono::seconds(30));
                return false;
            };
            QTRY_VERIFY(nextRequestArrived());
        }
        QTRY_COMPARE(h.status(QStringLiteral("s1")), DownloadItemStatus::failed);
        const DownloadItem failed = *h.store->item(QStringLiteral("s1"));
        // Four requests count as one retry: the transfer's own attempts are not included, and this
        // number is for the store's longer schedule.
        QCOMPARE(failed.retryCount, 1);
        QCOMPARE(failed.lastHttpStatus, 500);
        // An exact comparison works because the loop stops moving the clock as soon as the fourth
        // request is in. The failure is then dated with the same time that is read here, plus 30
        // seconds.
        QCOMPARE(*failed.nextRetryAt, h.clock.now().addSecs(30));
    }

    void sizeMismatchResubmitsOnce()
    {
        DownloadStoreHarness h;
        const QByteArray content = sampleBytes(999);
        h.serve("/a.mp3", content);
        DownloadItem item = song();
        // The server sends 999 bytes and declares them correctly, so the transfer itself succeeds.
        // One byte of difference from the catalogue's size is enough to refuse the file.
        item.expectedBytes = 1000;
        QVERIFY(runTask(h.store->enqueue(item, h.url("/a.mp3"), false)));
        QTRY_COMPARE(h.api.server.count("/a.mp3"), 2);
        QTRY_COMPARE(h.status(QStringLiteral("s1")), DownloadItemStatus::integrityFailed);
        QCOMPARE(*h.store->item(QStringLiteral("s1"))->error, QStringLiteral("integrity check failed: size mismatch"));
        // Waits for work still under way before counting again, so that a late third fetch could
        // not slip past the check. On a timeout the message names what was still running.
        QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        QCOMPARE(h.api.server.count("/a.mp3"), 2);
    }

    void noUrlAndRefusedAddressesFail()
    {
        DownloadStoreHarness h;
        // Three spaces are not empty, so this passes only if the address is trimmed before it is
        // tested.
        QVERIFY(!runTask(h.store->enqueue(song(QStringLiteral("blank")), QStringLiteral("   "), false)));
        QCOMPARE(*h.store->item(QStringLiteral("blank"))->error, QStringLiteral("no download url"));
        QVERIFY(!runTask(h.store->enqueue(song(QStringLiteral("file")), QStringLiteral("file:///etc/passwd"), false)));
        QCOMPARE(h.status(QStringLiteral("file")), DownloadItemStatus::failed);
        // Neither item reached the downloader. They exist in the store's list alone, with no task
        // record behind them.
        QVERIFY(h.downloader->allTaskRecords(QStringLiteral("zel_downloads")).isEmpty());
    }

    void subtitleNamesAreSafe()
    {
        DownloadStoreHarness h;
        const QByteArray content = sampleBytes(4000);
        h.serve("/m.mp4", content);
        h.serve("/en.vtt", "WEBVTT\n");
        h.serve("/x.vtt", "WEBVTT\n");
        DownloadItem movie = song(QStringLiteral("m1"));
        movie.kind = MediaKind::movie;
        // Three subtitles go with the movie: a normal one, one whose language would climb out of
        // the folder as a file name, and one with a local file address.
        QVERIFY(runTask(h.store->enqueue(movie, h.url("/m.mp4"), false,
                                         {{h.url("/en.vtt"), QStringLiteral("vtt"), QStringLiteral("en")},
                                          {h.url("/x.vtt"), QStringLiteral("vtt"), QStringLiteral("../x")},
                                          {QStringLiteral("file:///etc/passwd"), QStringLiteral("vtt"), QStringLiteral("fa")}})));
        QTRY_VERIFY(h.settled(QStringLiteral("m1")));
        // Two of three, since the file address is refused without failing the movie. Polled again
        // because subtitles may still be arriving when the movie has settled.
        QTRY_COMPARE(h.store->item(QStringLiteral("m1"))->subtitlePaths.size(), 2);
        const auto paths = h.store->item(QStringLiteral("m1"))->subtitlePaths;
        // The language is made safe before it becomes a key: both dots and the slash of "../x"
        // each turn into an underscore.
        QVERIFY(paths.contains(QStringLiteral("___x")));
        for (const QString &path : paths) {
            QVERIFY(QFileInfo(path).isAbsolute());
            // Subtitles stay in the app's own download folder even though the movie moves to the
            // shared one.
            QVERIFY(path.startsWith(QDir(h.options.baseDirectory).filePath(QStringLiteral("zel_downloads/"))));
            QVERIFY(QFile::exists(path));
        }
        QCOMPARE(h.api.server.count("/x.vtt"), 1);
    }

    void restartKeepsMovedPathsSkipsBadRecordsAndRebuildsExpiredAddresses()
    {
        DownloadStoreHarness h;
        const QByteArray content = sampleBytes(30'000);
        h.serve("/a.mp3", content);
        QVERIFY(runTask(h.store->enqueue(song(QStringLiteral("kept")), h.url("/a.mp3"), false)));
        QTRY_VERIFY(h.settled(QStringLiteral("kept")));
        // Remembered before the restart. The later checks compare against this path, as the store
        // must not fall back to the place the file was first downloaded to.
        const QString moved = *h.store->item(QStringLiteral("kept"))->filePath;

        // A record no version of the app could read back, and a task that was still
        // queued with an address that has expired since.
        TaskRecord corrupt = *h.downloader->taskRecord(QStringLiteral("kept"));
        // Starts from a real record, so only the altered fields can be the reason for skipping it.
        corrupt.task.taskId = QStringLiteral("corrupt");
        // The value of "app" is itself JSON in a string, hence the double escaping. The kind
        // inside it is one that no MediaKind has.
        corrupt.task.metaData = QStringLiteral("{\"app\":\"{\\\"kind\\\":\\\"hologram\\\"}\"}");
        // Puts it between the two good records, so that the reading has to go on past it to reach
        // the next one.
        corrupt.enqueueOrder += 1;
        QVERIFY(h.downloader->updateTaskRecord(corrupt));
        TaskRecord expired = corrupt;
        expired.task.taskId = QStringLiteral("expired");
        expired.task.url = h.url("/expired.mp3");
        expired.task.filename = QStringLiteral("expired.mp3");
        expired.task.metaData = song(QStringLiteral("expired")).metaDataText();
        expired.status = TransferStatus::enqueued;
        // The copy still carries the path of the finished song. A queued task claiming that file
        // could lead to its deletion or to a false finish.
        expired.filePath.clear();
        expired.enqueueOrder += 1;
        QVERIFY(h.downloader->updateTaskRecord(expired));
        h.api.server.route("/expired.mp3", [](const RecordedRequest &) { return ScriptedResponse::withStatus(403); });
        // With the refresh service failing, a new address can come only from the manifest source,
        // which is what the fetches counter proves further down.
        h.api.server.route("/downloads/refresh-url", [](const RecordedRequest &) { return ScriptedResponse::withStatus(500); });
        h.serve("/fresh.mp3", content);

        h.restart();
        runTask(h.store->boot(QStringLiteral("Done"), QStringLiteral("Failed"), 3));
        QStringList ids;
        for (const DownloadItem &item : h.store->items())
            ids << item.id;
        // The bad record is left out without ending the restore, and the others keep the order of
        // their enqueueOrder.
        QCOMPARE(ids, (QStringList{QStringLiteral("kept"), QStringLiteral("expired")}));
        QCOMPARE(*h.store->item(QStringLiteral("kept"))->filePath, moved);
        QTRY_VERIFY(h.settled(QStringLiteral("expired")));
        QVERIFY(h.manifests.fetches >= 1);
        // Checked a second time, after the other download has run, because its updates must not
        // disturb a neighbour's path.
        QCOMPARE(*h.store->item(QStringLiteral("kept"))->filePath, moved);
        QVERIFY(QFile::exists(moved));

        // Eviction under a cap removes the real (moved) file.
        h.cap = 70'000;
        // Two downloads of 30,000 bytes and 30,000 incoming make 90,000, over the cap of 70,000.
        // Removing one brings it to 60,000, and the older one goes.
        runTask(h.store->evictForIncomingBytes(30'000));
        QVERIFY(!h.store->item(QStringLiteral("kept")));
        QVERIFY(!QFile::exists(moved));
    }

    // A download that failed on a full disk still says so after a restart.
    void aFailuresReasonOutlivesARestart()
    {
        DownloadStoreHarness h;
        h.serve("/a.mp3", sampleBytes(30'000));
        QVERIFY(runTask(h.store->enqueue(song(QStringLiteral("full")), h.url("/a.mp3"), false)));
        QTRY_VERIFY(h.settled(QStringLiteral("full")));
        // A real record is rewritten as failed, which gives the state after a full disk without
        // having to fill one.
        TaskRecord failed = *h.downloader->taskRecord(QStringLiteral("full"));
        failed.status = TransferStatus::failed;
        // The text is the only trace of the cause. The stage checked at the end is worked out from
        // it.
        failed.exception = TransferException{0, QStringLiteral("insufficient storage")};
        // A failed transfer has no finished file, so the path from the earlier success must not
        // stay in the record.
        failed.filePath.clear();
        QVERIFY(h.downloader->updateTaskRecord(failed));

        h.restart();
        runTask(h.store->boot(QStringLiteral("Done"), QStringLiteral("Failed"), 3));
        const auto item = h.store->item(QStringLiteral("full"));
        QVERIFY(item);
        QCOMPARE(item->status, DownloadItemStatus::failed);
        // The status alone would not do: a failure whose text was lost in the restart would fall
        // under another stage.
        QCOMPARE(downloadFailureStage(*item), DownloadFailureStage::storage);
    }

    void aFileWhoseRecordWasLostIsListedAgain_data()
    {
        QTest::addColumn<bool>("overwritten"); // else deleted
        QTest::addColumn<bool>("everyCopyGone"); // else the lost download's copy alone
        // Overwritten and deleted are separate cases: in one the downloader finds a file it cannot
        // use, in the other it finds none. Both must lead to a rebuild from the record copies and
        // the folders.
        QTest::newRow("database overwritten, one copy gone") << true << false;
        QTest::newRow("database deleted, one copy gone") << false << false;
        QTest::newRow("database deleted, every copy gone") << false << true;
    }

    // The downloads list and one download's record copy (or every copy) both lost: its
    // file is listed again from its folder and name and counted with what was found again,
    // as is a partial file no record claims; a link in the folders is never followed and
    // no file is moved. The next start lists the same without a word.
    void aFileWhoseRecordWasLostIsListedAgain()
    {
        QFETCH(bool, overwritten);
        QFETCH(bool, everyCopyGone);
        DownloadStoreHarness h;
        h.serve("/a.mp3", sampleBytes(30'000));
        QVERIFY(runTask(h.store->enqueue(song(QStringLiteral("kept")), h.url("/a.mp3"), false)));
        QVERIFY(runTask(h.store->enqueue(song(QStringLiteral("lost")), h.url("/a.mp3"), false)));
        QTRY_VERIFY(h.settled(QStringLiteral("kept")) && h.settled(QStringLiteral("lost")));
        const QString lostFile = *h.store->item(QStringLiteral("lost"))->filePath;
        const QDir shared(h.options.sharedDirectory);
        // A partial file with no record. The id is what stands before the endings, "half", and it
        // should come back as a movie.
        const QString partial = QDir(h.options.baseDirectory).filePath(QStringLiteral("zel_downloads/half.mp4.part"));
        QVERIFY(writeFile(partial, sampleBytes(100)));
        QVERIFY(writeFile(h.dir.filePath(QStringLiteral("elsewhere/outside.mp3")), sampleBytes(100)));
        // A link to a file inside a folder that is searched. Its target has a suitable name, so
        // only the check for links keeps "outside" and "link" off the list.
        QVERIFY(QFile::link(h.dir.filePath(QStringLiteral("elsewhere/outside.mp3")), shared.filePath(QStringLiteral("Music/link.mp3"))));
        QVERIFY(shared.mkpath(QStringLiteral("Series")));
        // The same for a whole folder: descending into it would lead the search out of the shared
        // directory.
        QVERIFY(QFile::link(h.dir.filePath(QStringLiteral("elsewhere")), shared.filePath(QStringLiteral("Series/linked"))));

        // Taken down from the top, as the store uses the engine and the engine uses the
        // downloader. All three must be gone before the database is touched, or an open connection
        // could still write to it.
        h.store.reset();
        h.engine.reset();
        h.downloader.reset();
        if (overwritten)
            QVERIFY(writeFile(h.options.databasePath, QByteArray(8192, char(0x5a))));
        else
            QVERIFY(QFile::remove(h.options.databasePath));
        if (everyCopyGone)
            QVERIFY(QDir(h.dir.filePath(QStringLiteral("data/zel_downloads_records"))).removeRecursively());
        else
            QVERIFY(removeRecordCopy(h, "lost"));

        // The first start rebuilds the list and the second reads what the first one wrote. Running
        // the same checks twice shows that the finds were stored and not just shown.
        for (const bool first : {true, false}) {
            h.restart();
            runTask(h.store->boot(QStringLiteral("Done"), QStringLiteral("Failed"), 3));
            QCOMPARE(sortedIds(*h.store), (QStringList{QStringLiteral("half"), QStringLiteral("kept"), QStringLiteral("lost")}));
            const DownloadItem lost = *h.store->item(QStringLiteral("lost"));
            QCOMPARE(lost.status, DownloadItemStatus::done);
            // The record is gone, so the kind is worked out again from the Music folder the file
            // lies in.
            QCOMPARE(lost.kind, MediaKind::song);
            // The title "Song lost" went with the record, and the name of the file takes its
            // place.
            QCOMPARE(lost.title, QStringLiteral("lost"));
            QCOMPARE(lost.filePath, std::optional(lostFile));
            // A partial file is listed as failed, so that it can be seen and removed but does not
            // pass for a finished movie.
            QCOMPARE(h.store->item(QStringLiteral("half"))->status, DownloadItemStatus::failed);
            QCOMPARE(h.store->item(QStringLiteral("half"))->kind, MediaKind::movie);
            // Three on the first start: half, kept and lost. The second start finds a sound
            // database and reports no recovery at all, so the user is not told twice.
            QCOMPARE(h.engine->recoveredDownloads(), first ? std::optional<qsizetype>(3) : std::nullopt);
            QVERIFY(QFile::exists(lostFile) && QFile::exists(partial));
        }
        QVERIFY(QFile::exists(h.dir.filePath(QStringLiteral("elsewhere/outside.mp3"))));

        // Deleting the partial download takes its partial file away.
        runTask(h.store->remove(QStringLiteral("half")));
        QVERIFY(!QFile::exists(partial));
    }

    // Each row plants one file that a rebuild might wrongly take for a download, and says whether
    // it carries the finished mark, lies behind a link or is claimed by a record copy.
    void filesTheAppCannotProveItsOwn_data()
    {
        QTest::addColumn<QString>("planted");     // a file made, in the test folder
        QTest::addColumn<bool>("marked");         // it carries the mark of a finished download
        QTest::addColumn<QString>("link");        // "from=to", made first; empty: none
        QTest::addColumn<QString>("recordPath");  // a record copy claims the file there ("<dir>" the test folder); empty: none
        QTest::addColumn<QString>("listedTitle"); // empty: never listed
        // The folder and the extension both fit a download. Only the missing mark tells this file
        // from one of the app's own.
        QTest::newRow("the user's own song") << QStringLiteral("Downloads/Music/own.mp3") << false << QString() << QString() << QString();
        QTest::newRow("the user's own episode") << QStringLiteral("Downloads/Series/show/own.mp4") << false << QString() << QString() << QString();
        // The mark alone is not enough: the file is reached through a category folder that is a
        // link, and links are not followed.
        QTest::newRow("a category folder that is a link") << QStringLiteral("elsewhere/film.mp4") << true
            << QStringLiteral("Downloads/Movies=elsewhere") << QString() << QString();
        // Marked and in the right folder, but a control character in the name keeps it off the
        // list altogether.
        QTest::newRow("a name with a control character") << QStringLiteral("Downloads/Music/bad\u0001name.mp3") << true
            << QString() << QString() << QString();
        // Unlike the row above, this one is listed. The two direction characters are taken out of
        // the title, leaving "evil", while the file keeps its name on disk.
        QTest::newRow("a name that turns its direction") << QStringLiteral("Downloads/Music/\u202Eevil\u2066.mp3") << true
            << QString() << QString() << QStringLiteral("evil");
        // "victim.mp3" has no folder, so it would resolve in the working directory, where the test
        // places a file of that name.
        QTest::newRow("a record copy with a relative path") << QStringLiteral("cwd/victim.mp3") << false << QString()
            << QStringLiteral("victim.mp3") << QString();
        // The text begins with the shared folder, so comparing prefixes would accept it. Only
        // resolving the two ".." steps shows that it ends in elsewhere.
        QTest::newRow("a record copy with a path out of the folder") << QStringLiteral("elsewhere/victim.mp3") << false
            << QString() << QStringLiteral("<dir>/Downloads/Music/../../elsewhere/victim.mp3") << QString();
        // There is no ".." here and the prefix fits too. The path leaves the shared folder only
        // once the link is resolved.
        QTest::newRow("a record copy through a linked folder") << QStringLiteral("elsewhere/victim.mp3") << false
            << QStringLiteral("Downloads/Linked=elsewhere") << QStringLiteral("<dir>/Downloads/Linked/victim.mp3") << QString();
        QTest::newRow("a record copy of a foreign path") << QStringLiteral("elsewhere/victim.mp3") << false << QString()
            << QStringLiteral("<dir>/elsewhere/victim.mp3") << QString();
    }

    // After the list is rebuilt, only files the app can prove its own are listed: the
    // user's files in the shared folders, files reached through a link and files a damaged
    // or planted record copy points at are never listed, counted or deleted. What the
    // "found again" count says is what the list shows, and titles show no control or
    // direction characters.
    void filesTheAppCannotProveItsOwn()
    {
        QFETCH(QString, planted);
        QFETCH(bool, marked);
        QFETCH(QString, link);
        QFETCH(QString, recordPath);
        QFETCH(QString, listedTitle);
        DownloadStoreHarness h;
        h.serve("/a.mp3", sampleBytes(30'000));
        QVERIFY(runTask(h.store->enqueue(song(QStringLiteral("kept")), h.url("/a.mp3"), false)));
        QTRY_VERIFY(h.settled(QStringLiteral("kept")));
        if (!link.isEmpty()) {
            const QStringList ends = link.split(QLatin1Char('='));
            // The target and the parent of the link must both exist before the link is made, and
            // the link before the planted file.
            QVERIFY(QDir().mkpath(h.dir.filePath(ends.at(1))));
            QVERIFY(QDir().mkpath(QFileInfo(h.dir.filePath(ends.at(0))).path()));
            // QFile::link takes the target first and the link's name second, the reverse of the
            // "from=to" order in the table.
            QVERIFY(QFile::link(h.dir.filePath(ends.at(1)), h.dir.filePath(ends.at(0))));
        }
        const QString plantedPath = h.dir.filePath(planted);
        QVERIFY(writeFile(plantedPath, sampleBytes(100)));
        // Marks the file only in rows that ask for it, and stops the test if the mark could not be
        // set. Without that stop, a marked row could pass for the wrong reason.
        QVERIFY(!marked || markFinishedDownload(plantedPath));
        if (!recordPath.isEmpty())
            QVERIFY(plantRecordCopy(h, QStringLiteral("planted"), recordPath.replace(QLatin1String("<dir>"), h.dir.path()), 100));

        h.store.reset();
        h.engine.reset();
        h.downloader.reset();
        // Without the database the next start has to rebuild its list, which is when the planted
        // file and record copy are considered.
        QVERIFY(QFile::remove(h.options.databasePath));
        // A relative path is used against the working directory.
        const QString workingDirectory = QDir::currentPath();
        QVERIFY(QDir().mkpath(h.dir.filePath(QStringLiteral("cwd"))) && QDir::setCurrent(h.dir.filePath(QStringLiteral("cwd"))));
        // A failing QVERIFY returns early, and the guard restores the directory even then, for the
        // tests that follow. Declared after h, it also runs before h is destroyed.
        const auto back = qScopeGuard([&workingDirectory] { QDir::setCurrent(workingDirectory); });
        h.restart();
        runTask(h.store->boot(QStringLiteral("Done"), QStringLiteral("Failed"), 3));

        QStringList titles;
        for (const DownloadItem &item : h.store->items()) {
            // The genuine download is left out here, so that the titles speak of the planted file
            // alone.
            if (item.id != QLatin1String("kept"))
                titles << item.title;
        }
        QCOMPARE(titles, listedTitle.isEmpty() ? QStringList() : QStringList{listedTitle});
        // Both sides include the genuine download. A file that was counted but then left off the
        // list would make them differ.
        QCOMPARE(h.engine->recoveredDownloads(), std::optional<qsizetype>(h.store->items().size()));
        for (const DownloadItem &item : h.store->items())
            runTask(h.store->remove(item.id));
        QVERIFY(h.store->items().isEmpty());
        // The planted file must survive exactly when it was not listed. For the listed one,
        // removing the entry deletes the file, as the mark shows it to be the app's own.
        QCOMPARE(QFile::exists(plantedPath), listedTitle.isEmpty());
    }

    // A file found again after its record was lost takes room but is never removed to make
    // room: only the user's word removes it.
    void aFileFoundAgainIsNeverEvictedByTheLimit()
    {
        DownloadStoreHarness h;
        h.serve("/a.mp3", sampleBytes(30'000));
        QVERIFY(runTask(h.store->enqueue(song(QStringLiteral("kept")), h.url("/a.mp3"), false)));
        QVERIFY(runTask(h.store->enqueue(song(QStringLiteral("lost")), h.url("/a.mp3"), false)));
        QTRY_VERIFY(h.settled(QStringLiteral("kept")) && h.settled(QStringLiteral("lost")));
        const QString lostFile = *h.store->item(QStringLiteral("lost"))->filePath;
        h.store.reset();
        h.engine.reset();
        h.downloader.reset();
        // Both sources of the lost record go, while the copy for "kept" stays. One download thus
        // returns from its record and the other from its file alone.
        QVERIFY(QFile::remove(h.options.databasePath) && removeRecordCopy(h, "lost"));
        h.restart();
        runTask(h.store->boot(QStringLiteral("Done"), QStringLiteral("Failed"), 3));
        // This flag is what the eviction has to respect. It is checked first, so the test cannot
        // pass with an item that was restored in the ordinary way.
        QVERIFY(h.store->item(QStringLiteral("lost")) && h.store->item(QStringLiteral("lost"))->foundAgain);

        // One byte of room can hold neither file, so whatever may be evicted will be.
        h.cap = 1;
        runTask(h.store->evictForIncomingBytes(30'000));
        QVERIFY(!h.store->item(QStringLiteral("kept")));
        // The limit stays exceeded rather than costing the user a file whose history is unknown.
        QVERIFY(h.store->item(QStringLiteral("lost")) && QFile::exists(lostFile));
        // An explicit removal has no such restraint and deletes the file as for any other
        // download.
        runTask(h.store->remove(QStringLiteral("lost")));
        QVERIFY(!QFile::exists(lostFile));
    }

    // A first start finds files of its kind in the shared folders (the user's own music):
    // with no records ever kept, nothing was lost and none of them is listed.
    void aFirstStartListsNoneOfTheUsersOwnFiles()
    {
        DownloadStoreHarness h;
        h.store.reset();
        h.engine.reset();
        h.downloader.reset();
        // Takes away the app's own folder while the shared one stays, which is how things look to
        // a new installation on a computer that already has music.
        QVERIFY(QDir(h.options.baseDirectory).removeRecursively());
        const QString own = QDir(h.options.sharedDirectory).filePath(QStringLiteral("Music/own.mp3"));
        QVERIFY(writeFile(own, sampleBytes(100)));

        h.restart();
        runTask(h.store->boot(QStringLiteral("Done"), QStringLiteral("Failed"), 3));
        QVERIFY(h.store->items().isEmpty());
        // No value at all, and not zero: there was no recovery to report on.
        QCOMPARE(h.engine->recoveredDownloads(), std::nullopt);
        QVERIFY(QFile::exists(own));
    }

    // The list and one record's copy lost while the app runs: the lost download's file
    // gets its record back at once and is counted, so that the next start, which finds a
    // sound list, still lists it.
    void aFileWhoseRecordWasLostInUseIsRecordedAgain()
    {
        DownloadStoreHarness h;
        h.serve("/a.mp3", sampleBytes(30'000));
        QVERIFY(runTask(h.store->enqueue(song(QStringLiteral("kept")), h.url("/a.mp3"), false)));
        QVERIFY(runTask(h.store->enqueue(song(QStringLiteral("lost")), h.url("/a.mp3"), false)));
        QTRY_VERIFY(h.settled(QStringLiteral("kept")) && h.settled(QStringLiteral("lost")));
        // Removed first, so that the rebuild set off below has no copy to bring this record back
        // from.
        QVERIFY(removeRecordCopy(h, "lost"));
        QVERIFY(breakTaskRecordOrderIndex(h.options.databasePath));
        // Set up before the read that uncovers the damage, so the signal cannot be missed.
        QSignalSpy repaired(h.engine.get(), &DownloadEngine::recordsRepairedInUse);

        // The first read fails, sets the file aside and is made again on the rebuilt one.
        QCOMPARE(h.downloader->allTaskRecords(QString::fromLatin1(BackgroundTransferEngine::kGroup)).size(), 1);
        // wait counts only signals that arrive while it runs, so the repair has to be announced
        // from the event loop after the read has returned. That read saw one record, the one whose
        // copy was left.
        QVERIFY(repaired.wait());
        // Two now: one from its record copy and one recorded again from its file.
        QCOMPARE(h.engine->recoveredDownloads(), std::optional<qsizetype>(2));

        h.restart();
        runTask(h.store->boot(QStringLiteral("Done"), QStringLiteral("Failed"), 3));
        // This start has a sound database and would not search the folders, so "lost" can be here
        // only because its new record was written during the repair.
        QCOMPARE(sortedIds(*h.store), (QStringList{QStringLiteral("kept"), QStringLiteral("lost")}));
        QCOMPARE(h.store->item(QStringLiteral("lost"))->status, DownloadItemStatus::done);
    }

    void sweepDeletesLongAgoWatched()
    {
        DownloadStoreHarness h;
        const QByteArray content = sampleBytes(5000);
        h.serve("/a.mp3", content);
        QVERIFY(runTask(h.store->enqueue(song(), h.url("/a.mp3"), false)));
        QTRY_VERIFY(h.settled(QStringLiteral("s1")));
        // Kept for the last check, as the item is gone by then.
        const QString path = *h.store->item(QStringLiteral("s1"))->filePath;
        h.settings.setDownloadAutoDeleteWatchedDays(7);
        // Watched exactly seven days ago, the same as the setting, to stand right on the boundary.
        h.store->markWatched(QStringLiteral("s1"), h.clock.now().addDays(-7));
        // At exactly seven days the download stays, and one second later the next sweep deletes
        // it: the age must be greater than the limit and not equal to it.
        runTask(runAutoDeleteSweep(*h.store, h.settings, h.clock.now()));
        QVERIFY(h.store->item(QStringLiteral("s1")));
        runTask(runAutoDeleteSweep(*h.store, h.settings, h.clock.now().addSecs(1)));
        QVERIFY(!h.store->item(QStringLiteral("s1")));
        QVERIFY(!QFile::exists(path));
    }
};

// The test class is declared in a .cpp file, so its moc code has to be included here, after the
// class is complete.
QTEST_MAIN(DownloadStoreTest)
#include "tst_download_store.moc"

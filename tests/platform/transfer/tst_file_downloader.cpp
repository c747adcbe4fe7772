/*
 * Runs a file downloader against a scripted web server on the local machine and checks the files,
 * stored records and status updates it leaves. A fixture holds the server, a clock moved by hand,
 * a temporary directory and the downloader, and collects each status update in order. A test
 * typically scripts the answers, enqueues a task, waits for a status and advances the clock past
 * retry delays. It then compares the file's hash and the requests the server saw. Restarts are
 * played by rebuilding the downloader over the same database, and once by killing a helper
 * process.
 */
#include "FakeClock.h"
#include "LoopbackCertificate.h"
#include "LoopbackServer.h"
#include "Sha256.h"
#include "RunTask.h"
#include "platform/transfer/FileDownloader.h"
#include "platform/transfer/TaskRecordDatabase.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The quotes belong to the value, since the tag is compared byte for byte with what the client
// sends back in If-Range.
const QByteArray kEtag = "\"v1\"";

// The generator starts from the same seed on each call, so equal sizes give equal bytes and a
// shorter sample is the beginning of a longer one. Tests that need different content must change
// it further.
QByteArray sampleContent(int size = 300 * 1024)
{
    QByteArray content(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &c : content)
        c = char(generator.bounded(256));
    return content;
}

// A server that honours "Range" (with "If-Range" against its ETag) the way web servers do;
// or one that sends the asked range of whatever it serves now, whatever "If-Range" names.
ScriptedResponse rangeAware(const RecordedRequest &request, const QByteArray &content, const QByteArray &etag = kEtag,
                            bool honoursIfRange = true)
{
    const QByteArray range = request.header("Range");
    // A request without If-Range sets no condition, so its range is honoured.
    const bool ifRangeHolds = !honoursIfRange || !request.hasHeader("If-Range") || request.header("If-Range") == etag;
    ScriptedResponse response;
    response.headers = {{"ETag", etag}};
    if (range.startsWith("bytes=") && ifRangeHolds) {
        // Skips the six characters of "bytes=" and reads up to the dash: for "bytes=102400-" the
        // dash is at 12, which gives 102400. An end after the dash is ignored, so the answer runs
        // to the end of the content.
        const qsizetype from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        // A client that already holds all 307200 bytes asks from 307200, one past the last byte,
        // and is told the total with a 416.
        if (from >= content.size()) {
            response.status = 416;
            response.headers.append({"Content-Range", "bytes */" + QByteArray::number(content.size())});
            return response;
        }
        // The last position is inclusive, hence size minus one: resuming 307200 bytes at 102400
        // yields "bytes 102400-307199/307200".
        response.status = 206;
        response.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-'
                                                      + QByteArray::number(content.size() - 1) + '/'
                                                      + QByteArray::number(content.size())});
        response.body = content.mid(from);
        return response;
    }
    // Reached without a range or when the tag no longer matches. The client gets the whole content
    // and has to drop what it had.
    response.body = content;
    return response;
}

// The first part of the content, announced whole; the connection stays open or is cut.
ScriptedResponse cutShort(const QByteArray &content, qsizetype sent, bool close, const QByteArray &etag = kEtag)
{
    // The declared length is the full size while the body holds only the first part, so the client
    // can tell that the answer is incomplete.
    ScriptedResponse response;
    response.headers = {{"ETag", etag}};
    response.body = content.left(sent);
    response.declaredLength = content.size();
    response.closeAfterBody = close;
    return response;
}

// A tmpfs of a few pages mounted for one test, unmounted when it ends; not mounted
// where the test may not mount file systems.
class SmallTmpfs {
public:
    SmallTmpfs(const QString &path, const QByteArray &size) : m_path(path)
    {
        QDir().mkpath(path);
        // Only exit code 0 counts as mounted. A program that cannot be started or crashes gives a
        // negative result and is treated the same way as a refused mount.
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                                 QStringLiteral("-o"), QStringLiteral("size=") + size,
                                                                 QStringLiteral("tmpfs"), path})
            == 0;
    }
    ~SmallTmpfs()
    {
        // Unmounting has to come before the surrounding temporary directory is removed, so the
        // object must be declared after the fixture that owns that directory.
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    // A copy would unmount the same path a second time.
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;
    bool isMounted() const { return m_mounted; }

private:
    QString m_path;
    bool m_mounted = false;
};

// Members are destroyed in reverse order, so the downloader goes before the options, clock, server
// and directory declared ahead of it.
struct Fixture {
    QTemporaryDir dir;
    LoopbackServer server;
    FakeClock clock;
    FileDownloaderOptions options;
    std::unique_ptr<FileDownloader> downloader;
    QList<TransferStatusUpdate> updates;

    Fixture()
    {
        options.baseDirectory = dir.filePath(QStringLiteral("data"));
        options.sharedDirectory = dir.filePath(QStringLiteral("Downloads"));
        options.databasePath = dir.filePath(QStringLiteral("data/zel_downloads.db"));
        // Tests that expect a single retry advance the clock by exactly this delay.
        options.retryDelay = std::chrono::seconds(2);
        reopen();
    }

    void reopen()
    {
        // The old downloader is destroyed first. Otherwise make_unique would open the same
        // database while its former owner was still alive.
        downloader.reset();
        downloader = std::make_unique<FileDownloader>(options);
        // The connection ends with each downloader and is made anew here. The list is not cleared,
        // so updates from before a reopen remain in it.
        QObject::connect(downloader.get(), &FileDownloader::statusUpdated,
                         [this](const TransferStatusUpdate &update) { updates.append(update); });
    }

    // The file name comes from the id, so tasks with different ids never share a file even when
    // they fetch the same path.
    TransferTask task(const QString &id = QStringLiteral("t1"), const QByteArray &path = "/file") const
    {
        TransferTask task;
        task.taskId = id;
        task.url = server.baseUrl().resolved(QUrl(QString::fromLatin1(path))).toString();
        task.filename = id + QStringLiteral(".bin");
        // Both are the same text: finalPath() relies on the directory, and tests that list records
        // rely on the group.
        task.directory = task.group = QStringLiteral("zel_downloads");
        task.metaData = QStringLiteral("{}");
        return task;
    }

    QString finalPath(const QString &id = QStringLiteral("t1")) const
    {
        return QDir(options.baseDirectory).filePath(QStringLiteral("zel_downloads/") + id + QStringLiteral(".bin"));
    }
    QString partPath(const QString &id = QStringLiteral("t1")) const { return finalPath(id) + QStringLiteral(".part"); }

    // Searches from the newest update backwards, so tasks running side by side do not hide each
    // other's state. Without any update for the id the result is nullopt.
    std::optional<TransferStatus> lastStatus(const QString &id = QStringLiteral("t1")) const
    {
        for (auto it = updates.crbegin(); it != updates.crend(); ++it) {
            if (it->taskId == id)
                return it->status;
        }
        return std::nullopt;
    }
    int countOf(TransferStatus status, const QString &id = QStringLiteral("t1")) const
    {
        return int(std::count_if(updates.cbegin(), updates.cend(),
                                 [&](const TransferStatusUpdate &u) { return u.taskId == id && u.status == status; }));
    }
    // Canceled and paused do not count, so waiting on this for such a task would time out.
    bool finished(const QString &id = QStringLiteral("t1")) const
    {
        const auto status = lastStatus(id);
        return status && (*status == TransferStatus::complete || *status == TransferStatus::failed);
    }
};

}

class FileDownloaderTest : public QObject {
    Q_OBJECT
private slots:
    void pausedTransferResumes_data()
    {
        QTest::addColumn<QByteArray>("secondEtag");
        QTest::addColumn<int>("secondSize");
        QTest::addColumn<bool>("honoursRange");
        QTest::addColumn<bool>("honoursIfRange");
        QTest::addColumn<int>("requests");
        const QByteArray changed = "\"v2\"";
        QTest::newRow("range honoured") << kEtag << 300 * 1024 << true << true << 2;
        // The server answers the resumed request with the whole content, so the half already on
        // disk must be replaced, not added to.
        QTest::newRow("range ignored") << kEtag << 300 * 1024 << false << true << 2;
        // The tag sent in If-Range no longer matches, so the second answer is the whole new file
        // and no third request is needed.
        QTest::newRow("content changed") << changed << 200 * 1024 << true << true << 2;
        // The rest of another version is refused and the file is fetched whole again.
        QTest::newRow("If-Range ignored, other version") << changed << 300 * 1024 << true << false << 3;
        // The tag is unchanged, so only the total gives the change away: the resumed answer says
        // 153600-204799/204800, while the first one announced 307200.
        QTest::newRow("If-Range ignored, other size") << kEtag << 200 * 1024 << true << false << 3;
    }
    void pausedTransferResumes()
    {
        QFETCH(QByteArray, secondEtag);
        QFETCH(int, secondSize);
        QFETCH(bool, honoursRange);
        QFETCH(bool, honoursIfRange);
        QFETCH(int, requests);
        Fixture f;
        const QByteArray content = sampleContent();
        QByteArray second = content;
        // A shorter sample would begin with the same bytes as the first version, and a file
        // wrongly joined from both could pass. Reversing makes the two differ from the start.
        if (secondEtag != kEtag || secondSize != content.size()) {
            second = sampleContent(secondSize);
            std::reverse(second.begin(), second.end());
        }
        const qsizetype half = content.size() / 2;
        // The queued answer serves the first request and leaves it hanging at half, so the pause
        // meets a transfer in progress. The route answers the requests after it.
        f.server.enqueue("/file", cutShort(content, half, false));
        f.server.route("/file", [&](const RecordedRequest &request) {
            return honoursRange ? rangeAware(request, second, secondEtag, honoursIfRange)
                                : ScriptedResponse::withStatus(200, second);
        });
        QVERIFY(f.downloader->enqueue(f.task()));
        QTRY_COMPARE(QFileInfo(f.partPath()).size(), half);
        // The bytes may reach the disk before the tag reaches the record. Pausing earlier could
        // leave nothing to send as If-Range.
        QTRY_VERIFY(!f.downloader->taskRecord(QStringLiteral("t1"))->validator.isEmpty());
        QVERIFY(f.downloader->pause(QStringLiteral("t1")));
        QCOMPARE(f.lastStatus(), TransferStatus::paused);
        // A task that is already paused is not running, so a second pause is refused.
        QVERIFY(!f.downloader->pause(QStringLiteral("t1")));
        QVERIFY(f.downloader->resume(QStringLiteral("t1")));
        QTRY_VERIFY(f.finished());
        QCOMPARE(f.lastStatus(), TransferStatus::complete);

        const RecordedRequest &resumed = f.server.requests().at(1);
        // Half of 307200 is 153600, so the request must read "bytes=153600-".
        QCOMPARE(resumed.header("Range"), QByteArray("bytes=") + QByteArray::number(half) + '-');
        QCOMPARE(resumed.header("If-Range"), kEtag);
        QCOMPARE(f.server.requests().size(), requests);
        // In the rows with three requests the last is the fresh start and must not carry a range.
        QVERIFY(!f.server.requests().last().hasHeader("Range") || requests == 2);
        QCOMPARE(fileSha256(f.finalPath()), sha256(second));
        QVERIFY(!QFile::exists(f.partPath()));
        const auto record = f.downloader->taskRecord(QStringLiteral("t1"));
        QCOMPARE(record->status, TransferStatus::complete);
        // The size on record has to follow the version finally fetched, not the length announced
        // at first.
        QCOMPARE(record->expectedFileSize, second.size());
    }

    void droppedConnectionResumesWithRange()
    {
        Fixture f;
        const QByteArray content = sampleContent();
        // Unlike a paused transfer, the server itself closes the connection after 102400 of 307200
        // bytes, which the downloader must treat as a reason to retry.
        f.server.enqueue("/file", cutShort(content, 100 * 1024, true));
        f.server.route("/file", [&](const RecordedRequest &request) { return rangeAware(request, content); });
        QVERIFY(f.downloader->enqueue(f.task()));
        QTRY_COMPARE(f.lastStatus(), TransferStatus::waitingToRetry);
        QVERIFY(f.updates.last().exception->description.contains(QLatin1String("connection")));
        // Nothing is sent again until the hand-moved clock reaches the retry delay.
        f.clock.advance(std::chrono::seconds(2));
        QTRY_VERIFY(f.finished());
        QCOMPARE(f.lastStatus(), TransferStatus::complete);
        // The last request: a copy of the first one that Qt may send after the cut comes before it.
        QCOMPARE(f.server.requests().last().header("Range"), QByteArray("bytes=102400-"));
        QCOMPARE(fileSha256(f.finalPath()), sha256(content));
    }

    void rangeNotSatisfiable_data()
    {
        QTest::addColumn<bool>("wholePartial");
        QTest::addColumn<int>("fetches");
        QTest::newRow("whole partial file completes") << true << 2;
        QTest::newRow("short partial file starts over") << false << 3;
    }
    // The server answers by what each request asks, not by the order requests arrive in,
    // and the fetches are counted by the downloader's own running updates: when the server
    // cuts an answer short and closes, Qt's HTTP layer at times sends that first request
    // once more on a new connection (seen under load), and its copy, whose answer nobody
    // reads, must neither take the answer meant for the resumed request nor count as a fetch.
    void rangeNotSatisfiable()
    {
        QFETCH(bool, wholePartial);
        QFETCH(int, fetches);
        Fixture f;
        const QByteArray content = sampleContent();
        // These flags make the server cut one answer and, in the short case, refuse one range.
        // Later requests get ordinary answers.
        bool cut = false;
        bool refused = false;
        f.server.route("/file", [&](const RecordedRequest &request) {
            if (!cut && !request.hasHeader("Range")) {
                cut = true;
                if (!wholePartial)
                    return cutShort(content, 1000, true);
                // The whole body arrives but the connection ends before the announced length.
                ScriptedResponse first = cutShort(content, content.size(), true);
                // Ten bytes more than exist are announced, so the transfer counts as broken
                // although the partial file is whole. The retry then asks from 307200 and gets a
                // 416 whose total equals the size on disk, which completes the task.
                first.declaredLength = content.size() + 10;
                return first;
            }
            // Here 1000 bytes are on disk while the 416 names a total of 307200. The partial file
            // cannot be whole, so it is dropped and a third fetch without a range brings
            // everything.
            if (!wholePartial && !refused && request.hasHeader("Range")) {
                refused = true;
                ScriptedResponse refusal = ScriptedResponse::withStatus(416);
                refusal.headers = {{"Content-Range", "bytes */" + QByteArray::number(content.size())}};
                return refusal;
            }
            return rangeAware(request, content);
        });
        QVERIFY(f.downloader->enqueue(f.task()));
        QTRY_COMPARE(f.lastStatus(), TransferStatus::waitingToRetry);
        f.clock.advance(std::chrono::seconds(2));
        QTRY_VERIFY(f.finished());
        QCOMPARE(f.lastStatus(), TransferStatus::complete);
        QCOMPARE(f.countOf(TransferStatus::running), fetches);
        const QList<RecordedRequest> &requests = f.server.requests();
        // Either way exactly one request carries a range: the one that is answered with a 416.
        QCOMPARE(std::count_if(requests.cbegin(), requests.cend(),
                               [](const RecordedRequest &request) { return request.hasHeader("Range"); }),
                 1);
        QVERIFY(!requests.last().hasHeader("Range") || wholePartial);
        QCOMPARE(fileSha256(f.finalPath()), sha256(content));
    }

    void httpFailures_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<bool>("completes");
        // Zero fills the rows that complete, where the code is not looked at.
        QTest::addColumn<int>("failureCode");
        QTest::addColumn<int>("requests");
        QTest::newRow("503, 503, 200") << QList<int>{503, 503} << true << 0 << 3;
        QTest::newRow("429 then 200") << QList<int>{429} << true << 0 << 2;
        QTest::newRow("404 at once") << QList<int>{404} << false << 404 << 1;
        QTest::newRow("403 at once") << QList<int>{403} << false << 403 << 1;
        QTest::newRow("410 at once") << QList<int>{410} << false << 410 << 1;
        // Four answers are one first attempt and three retries, after which the last status
        // becomes the failure.
        QTest::newRow("500 after three retries") << QList<int>{500, 500, 500, 500} << false << 500 << 4;
    }
    void httpFailures()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(bool, completes);
        QFETCH(int, failureCode);
        QFETCH(int, requests);
        Fixture f;
        const QByteArray content = sampleContent(4096);
        for (int status : statuses)
            f.server.enqueue("/file", ScriptedResponse::withStatus(status, "nope"));
        f.server.route("/file", [&](const RecordedRequest &request) { return rangeAware(request, content); });
        QVERIFY(f.downloader->enqueue(f.task()));
        // Each turn waits until the task has ended or is waiting, then moves time well past the
        // base delay. The bound of eight keeps a task that never settles from looping forever.
        for (int i = 0; i < 8 && !f.finished(); ++i) {
            QTRY_VERIFY(f.finished() || f.lastStatus() == TransferStatus::waitingToRetry);
            f.clock.advance(std::chrono::seconds(20));
        }
        QCOMPARE(f.lastStatus(), completes ? TransferStatus::complete : TransferStatus::failed);
        QCOMPARE(f.server.requests().size(), requests);
        if (completes) {
            QCOMPARE(fileSha256(f.finalPath()), sha256(content));
        } else {
            QCOMPARE(f.updates.last().exception->httpResponseCode, failureCode);
            // The failure must also be in the stored record, since a listener that was absent when
            // the update went out has only that to read.
            QCOMPARE(f.downloader->taskRecord(QStringLiteral("t1"))->exception->httpResponseCode, failureCode);
            QVERIFY(!QFile::exists(f.finalPath()));
        }
    }

    void writeFailureFailsInStorage()
    {
        Fixture f;
        const QByteArray content = sampleContent();
        f.server.route("/file", [&](const RecordedRequest &request) { return rangeAware(request, content); });
        // A full file system: every write to the partial file fails with ENOSPC.
        QVERIFY(QDir().mkpath(QFileInfo(f.partPath()).absolutePath()));
        // The link sits at the partial file's path, so opening that path for writing reaches the
        // device, whose writes report a full disk.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), f.partPath()));
        QVERIFY(f.downloader->enqueue(f.task()));
        QTRY_VERIFY(f.finished());
        QCOMPARE(f.lastStatus(), TransferStatus::failed);
        QCOMPARE(f.updates.last().exception->description, QStringLiteral("insufficient storage"));
        QVERIFY(!QFile::exists(f.finalPath()));
        QCOMPARE(f.downloader->taskRecord(QStringLiteral("t1"))->status, TransferStatus::failed);
        QCOMPARE(f.server.requests().size(), 1); // storage failures are not retried
    }

    // A download that fills the disk gives its space back: the partial file goes and the
    // task fails with the storage text, not retried.
    void aFullDiskKeepsNoPartialFile()
    {
        Fixture f;
        const QString mountPoint = f.dir.filePath(QStringLiteral("small"));
        // At 64 KiB the disk holds only part of the 300 KiB sample, so some writes succeed before
        // one fails.
        const SmallTmpfs disk(mountPoint, "64k");
        if (!disk.isMounted())
            QSKIP("a tmpfs could not be mounted here (mounting needs root); the full-disk case is not run");
        // Only the download folder moves to the small disk. The database path stays where it was,
        // so the failure can still be recorded when that disk is full.
        f.options.baseDirectory = mountPoint;
        f.reopen();
        const QByteArray content = sampleContent();
        f.server.route("/file", [&](const RecordedRequest &request) { return rangeAware(request, content); });
        QVERIFY(f.downloader->enqueue(f.task()));
        QTRY_VERIFY(f.finished());
        QCOMPARE(f.lastStatus(), TransferStatus::failed);
        QCOMPARE(f.updates.last().exception->description, QStringLiteral("insufficient storage"));
        QVERIFY(!QFileInfo::exists(f.partPath()));
        QVERIFY(!QFileInfo::exists(f.finalPath()));
        // With the partial file gone its tag must go too, or a later attempt could try to continue
        // a file that no longer exists.
        QVERIFY(f.downloader->taskRecord(QStringLiteral("t1"))->validator.isEmpty());
        QCOMPARE(f.server.requests().size(), 1);
    }

    void killedProcessResumesFromItsPartialFile()
    {
        Fixture f;
        f.downloader.reset(); // the helper owns the records until it dies
        const QByteArray content = sampleContent(1024 * 1024);
        const qsizetype sent = 400 * 1024;
        // The connection stays open after 400 KiB, which keeps the helper in the middle of its
        // transfer until it is killed.
        f.server.enqueue("/file", cutShort(content, sent, false));
        f.server.route("/file", [&](const RecordedRequest &request) { return rangeAware(request, content); });
        QProcess helper;
        // The helper reads its arguments by position: base directory, shared directory, database,
        // address. Another count makes it exit with code 2.
        helper.start(QStringLiteral(ZEL_TRANSFER_HELPER),
                     {f.options.baseDirectory, f.options.sharedDirectory, f.options.databasePath,
                      f.server.baseUrl().resolved(QUrl(QStringLiteral("/file"))).toString()});
        QVERIFY(helper.waitForStarted());
        const QString part = QDir(f.options.baseDirectory).filePath(QStringLiteral("zel_downloads/killed.bin.part"));
        QTRY_COMPARE(QFileInfo(part).size(), sent);
        {
            TaskRecordDatabase records(f.options.databasePath);
            // The record is read through a second connection while the helper runs. The kill must
            // wait for the tag to be stored, because resuming depends on it.
            QTRY_COMPARE(records.record(QStringLiteral("killed"))->validator, QString::fromLatin1(kEtag));
        }
        helper.kill(); // SIGKILL: no clean-up of any kind
        QVERIFY(helper.waitForFinished());

        f.reopen();
        const auto killed = f.downloader->taskRecord(QStringLiteral("killed"));
        QVERIFY(killed);
        // Nobody could update the record after the kill, so a leftover running status is what
        // marks a task to be taken up again.
        QCOMPARE(killed->status, TransferStatus::running);
        f.downloader->rescheduleKilledTasks();
        QTRY_VERIFY(f.finished(QStringLiteral("killed")));
        QCOMPARE(f.lastStatus(QStringLiteral("killed")), TransferStatus::complete);
        // The new process must work out 409600 from the partial file itself, as it shares no
        // memory with the helper.
        QCOMPARE(f.server.requests().last().header("Range"), QByteArray("bytes=") + QByteArray::number(sent) + '-');
        QCOMPARE(fileSha256(QDir(f.options.baseDirectory).filePath(QStringLiteral("zel_downloads/killed.bin"))),
                 sha256(content));
        // The task continues under its old id, so no second record may appear.
        QCOMPARE(f.downloader->allTaskRecords(QStringLiteral("zel_downloads")).size(), 1);
    }

    // Stopped after the worker renamed the whole file but before its news reached the
    // records: the task is complete, not fetched again (nor failed, without a network).
    void aFileFinishedJustBeforeTheStopIsComplete()
    {
        Fixture f;
        const QByteArray content = sampleContent(4096);
        TaskRecord record;
        record.task = f.task();
        record.status = TransferStatus::running;
        record.expectedFileSize = content.size();
        record.progress = 0.95;
        // The downloader is gone while the records and files are planted, so the reopened one
        // finds them as a stopped program would have left them.
        f.downloader.reset();
        {
            TaskRecordDatabase records(f.options.databasePath);
            QVERIFY(records.store(record));
            // This copy keeps the expected size of 4096, but its file gets only 100 bytes below.
            TaskRecord shortFile = record;
            shortFile.task = f.task(QStringLiteral("short"));
            QVERIFY(records.store(shortFile));
        }
        QDir().mkpath(QFileInfo(f.finalPath()).absolutePath());
        for (const auto &[path, bytes] : {std::pair{f.finalPath(), content}, std::pair{f.finalPath(QStringLiteral("short")), content.left(100)}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        f.server.route("/file", [&](const RecordedRequest &request) { return rangeAware(request, content); });
        f.reopen();
        f.downloader->rescheduleKilledTasks();
        // Checked without waiting: by the time rescheduling returns, the finished file must
        // already be recognised, with no transfer started for it.
        const auto finished = f.downloader->taskRecord(QStringLiteral("t1"));
        QVERIFY(finished);
        QCOMPARE(finished->status, TransferStatus::complete);
        QCOMPARE(f.downloader->filePath(finished->task), f.finalPath());
        QVERIFY(!f.downloader->activeTask(QStringLiteral("t1")));
        // A file of the wrong size is not taken for a whole one: that task runs again.
        QTRY_COMPARE(f.lastStatus(QStringLiteral("short")), TransferStatus::complete);
        // The single request belongs to the short file. A second one would mean that the whole
        // file had been fetched again.
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(fileSha256(f.finalPath(QStringLiteral("short"))), sha256(content));
    }

    void recordsHoldWhatTheStoreReliesOn()
    {
        Fixture f;
        // With room for one task, the second enqueued stays waiting, which gives the test a
        // running and a queued task at once.
        f.downloader->configureHoldingQueue(1);
        const QByteArray content = sampleContent(8192);
        // Ten bytes arrive and the connection stays open, so this task holds the only place until
        // it is canceled.
        f.server.route("/slow", [&](const RecordedRequest &) { return cutShort(content, 10, false); });
        f.server.route("/file", [&](const RecordedRequest &request) { return rangeAware(request, content); });
        QVERIFY(f.downloader->enqueue(f.task(QStringLiteral("running"), "/slow")));
        QVERIFY(f.downloader->enqueue(f.task(QStringLiteral("queued"))));
        QTRY_COMPARE(f.lastStatus(QStringLiteral("running")), TransferStatus::running);
        QCOMPARE(f.lastStatus(QStringLiteral("queued")), TransferStatus::enqueued);
        QVERIFY(!f.downloader->enqueue(f.task(QStringLiteral("queued")))); // still waiting
        QVERIFY(!f.downloader->pause(QStringLiteral("queued")));           // not running
        // The queued task is canceled first. The other way round, the freed place could let it
        // start before its own cancel.
        for (const QString &id : {QStringLiteral("queued"), QStringLiteral("running")}) {
            QVERIFY(f.downloader->cancel(id));
            // A second cancel finds nothing to stop: it returns false and sends no further update,
            // so the count stays at one.
            QVERIFY(!f.downloader->cancel(id));
            QCOMPARE(f.countOf(TransferStatus::canceled, id), 1);
        }
        // A finished record is replaced by a new enqueue of its id, and completes.
        QVERIFY(f.downloader->enqueue(f.task(QStringLiteral("queued"))));
        QTRY_COMPARE(f.lastStatus(QStringLiteral("queued")), TransferStatus::complete);
        QVERIFY(f.downloader->enqueue(f.task(QStringLiteral("done"))));
        QTRY_COMPARE(f.lastStatus(QStringLiteral("done")), TransferStatus::complete);
        QVERIFY(!f.downloader->pause(QStringLiteral("done")));
        // The clean-up drops the record of the canceled task and keeps those of the two completed
        // ones.
        f.downloader->cleanUp();
        QStringList ids;
        for (const TaskRecord &record : f.downloader->allTaskRecords(QStringLiteral("zel_downloads")))
            ids << record.task.taskId;
        QCOMPARE(ids, (QStringList{QStringLiteral("queued"), QStringLiteral("done")}));
    }

    void holdingQueueRunsLowerPriorityNumbersFirst()
    {
        Fixture f;
        f.downloader->configureHoldingQueue(1);
        const QByteArray content = sampleContent(2048);
        f.server.route("/file", [&](const RecordedRequest &request) { return rangeAware(request, content); });
        f.server.route("/gate", [&](const RecordedRequest &request) { return rangeAware(request, content); });
        QList<QString> started;
        // Collects ids in the order in which tasks begin to run, which is the order under test.
        QObject::connect(f.downloader.get(), &FileDownloader::statusUpdated, [&](const TransferStatusUpdate &u) {
            if (u.status == TransferStatus::running)
                started << u.taskId;
        });
        // This task takes the only place, so the four below are all waiting before the next choice
        // is made.
        TransferTask first = f.task(QStringLiteral("first"), "/gate");
        QVERIFY(f.downloader->enqueue(first));
        // They are enqueued with the lowest-ranked one first, so plain arrival order would fail.
        // The two with priority 5 must keep the order in which they came.
        for (auto [id, priority] : {std::pair{QStringLiteral("low"), 9}, std::pair{QStringLiteral("high"), 1},
                                    std::pair{QStringLiteral("mid"), 5}, std::pair{QStringLiteral("mid2"), 5}}) {
            TransferTask task = f.task(id);
            task.priority = priority;
            QVERIFY(f.downloader->enqueue(task));
        }
        QTRY_COMPARE(started.size(), 5);
        QCOMPARE(started, (QList<QString>{QStringLiteral("first"), QStringLiteral("high"), QStringLiteral("mid"),
                                          QStringLiteral("mid2"), QStringLiteral("low")}));
    }

    void onlyWebAddressesAndPlainNamesAreTaken()
    {
        Fixture f;
        TransferTask task = f.task();
        // An address that is not a web address is refused by enqueue() itself, before any transfer
        // begins.
        task.url = QStringLiteral("file:///etc/passwd");
        QVERIFY(!f.downloader->enqueue(task));
        // The names cover a step to the parent folder, a leading dot, a separator and an empty
        // name.
        for (const QString &name : {QStringLiteral("../x"), QStringLiteral(".hidden"), QStringLiteral("a/b"), QString()}) {
            task = f.task();
            task.filename = name;
            QVERIFY2(!f.downloader->enqueue(task), qPrintable(name));
        }
        // A redirect to a file address is not followed.
        ScriptedResponse redirect = ScriptedResponse::withStatus(302);
        redirect.headers = {{"Location", "file:///etc/passwd"}};
        f.server.enqueue("/file", redirect);
        QVERIFY(f.downloader->enqueue(f.task()));
        // The loop accepts a failure at once as well as one that comes after retries, since only
        // the final result matters here.
        for (int i = 0; i < 8 && !f.finished(); ++i) {
            QTRY_VERIFY(f.finished() || f.lastStatus() == TransferStatus::waitingToRetry);
            f.clock.advance(std::chrono::seconds(20));
        }
        QCOMPARE(f.lastStatus(), TransferStatus::failed);
        QVERIFY(!QFile::exists(f.finalPath()));
    }

    // The rows cover the four pairs of schemes. Only a step from https down to http is refused.
    void redirectsNeverLeaveHttps_data()
    {
        QTest::addColumn<bool>("fromTls");
        QTest::addColumn<bool>("toTls");
        QTest::addColumn<bool>("followed");
        QTest::newRow("https to http refused") << true << false << false;
        QTest::newRow("https to https followed") << true << true << true;
        QTest::newRow("http to https followed") << false << true << true;
        QTest::newRow("http to http followed") << false << false << true;
    }
    void redirectsNeverLeaveHttps()
    {
        QFETCH(bool, fromTls);
        QFETCH(bool, toTls);
        QFETCH(bool, followed);
        const LoopbackCertificate certificate;
        QVERIFY(certificate.isValid());
        Fixture f;
        LoopbackServer secure(certificate.serverConfiguration());
        // Source and target may be one and the same server or two different ones, depending on the
        // row.
        LoopbackServer &from = fromTls ? secure : f.server;
        LoopbackServer &to = toTls ? secure : f.server;
        const QByteArray content = sampleContent(64 * 1024);
        to.route("/moved", [&](const RecordedRequest &request) { return rangeAware(request, content); });
        ScriptedResponse redirect = ScriptedResponse::withStatus(302);
        // The target is a full address, because scheme and port can change on the way and a
        // relative one would stay on the first server.
        redirect.headers = {{"Location", to.baseUrl().resolved(QUrl(QStringLiteral("/moved"))).toEncoded()}};
        from.enqueue("/file", redirect);
        TransferTask task = f.task();
        // task() points to the fixture's plain server, so the address is replaced by one on the
        // server that sends the redirect.
        task.url = from.baseUrl().resolved(QUrl(QStringLiteral("/file"))).toString();
        QVERIFY(f.downloader->enqueue(task));
        QTRY_VERIFY(f.finished());
        // A count of zero shows that a refused redirect never reaches the target, not merely that
        // its answer is thrown away.
        QCOMPARE(to.count("/moved"), followed ? 1 : 0);
        QCOMPARE(f.lastStatus(), followed ? TransferStatus::complete : TransferStatus::failed);
        QCOMPARE(fileSha256(f.finalPath()), followed ? sha256(content) : QByteArray());
    }

    void movesIntoSharedStorageAndKeepsThePath()
    {
        Fixture f;
        const QByteArray content = sampleContent(2048);
        f.server.route("/file", [&](const RecordedRequest &request) { return rangeAware(request, content); });
        QVERIFY(f.downloader->enqueue(f.task()));
        QTRY_COMPARE(f.lastStatus(), TransferStatus::complete);
        // A folder that climbs out of the shared directory is refused. The file must stay in
        // place, because the next call moves it.
        QVERIFY(!runTask(f.downloader->moveToSharedStorage(QStringLiteral("t1"), QStringLiteral("../outside"))));
        const auto moved = runTask(f.downloader->moveToSharedStorage(QStringLiteral("t1"), QStringLiteral("Series/s1")));
        const QString expected = QDir(f.options.sharedDirectory).filePath(QStringLiteral("Series/s1/t1.bin"));
        QCOMPARE(moved, expected);
        QCOMPARE(fileSha256(expected), sha256(content));
        QVERIFY(!QFile::exists(f.finalPath()));
        // Reopening shows that the new path was written to the database and not only kept in
        // memory.
        f.reopen();
        QCOMPARE(f.downloader->taskRecord(QStringLiteral("t1"))->filePath, expected);
        // The task passed in knows nothing of the move, so the path has to come from the record
        // with its id.
        QCOMPARE(f.downloader->filePath(f.task()), expected);
    }

    // A move is recorded before it is made: the file is found wherever the program's end
    // left it, and a move that fails leaves the file and its record where they were.
    void aMoveCutShortOrFailedStillFindsTheFile()
    {
        Fixture f;
        const QByteArray content = sampleContent(2048);
        f.server.route("/file", [&](const RecordedRequest &request) { return rangeAware(request, content); });
        QVERIFY(f.downloader->enqueue(f.task()));
        QTRY_COMPARE(f.lastStatus(), TransferStatus::complete);

        QDir().mkpath(f.options.sharedDirectory);
        // A plain file named Movies prevents a folder of that name from being made, so the move
        // fails whatever the user's rights are.
        QFile blocker(QDir(f.options.sharedDirectory).filePath(QStringLiteral("Movies")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder would go
        blocker.close();
        QVERIFY(!runTask(f.downloader->moveToSharedStorage(QStringLiteral("t1"), QStringLiteral("Movies"))));
        // The move is recorded ahead of the rename, so a failure has to put the old path back in
        // the record.
        QCOMPARE(f.downloader->taskRecord(QStringLiteral("t1"))->filePath, f.finalPath());
        QCOMPARE(fileSha256(f.downloader->filePath(f.task())), sha256(content));

        // The program ended after recording the move and before the rename.
        TaskRecord record = *f.downloader->taskRecord(QStringLiteral("t1"));
        // Plants a path where no file exists, as if the program had stopped between the two steps.
        record.filePath = QDir(f.options.sharedDirectory).filePath(QStringLiteral("Series/t1.bin"));
        QVERIFY(f.downloader->updateTaskRecord(record));
        f.reopen();
        // The recorded path leads nowhere, so the lookup has to fall back to the place where the
        // download was first written.
        QCOMPARE(f.downloader->filePath(f.task()), f.finalPath());
    }
};

QTEST_MAIN(FileDownloaderTest)
#include "tst_file_downloader.moc"

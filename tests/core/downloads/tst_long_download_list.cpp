// test-limit: 600
#include "core/downloads/BackgroundTransferEngine.h"
#include "core/downloads/DownloadItem.h"
#include "core/downloads/DownloadStore.h"
#include "base/NetworkTypeSignal.h"
#include "DownloadStoreHarness.h"
#include "FixedLinkSource.h"
#include "platform/transfer/FinishedFileMark.h"
#include "platform/transfer/TransferTask.h"
#include "RunTask.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The seeding loop, the damaged rows and the final counts are all worked out from this number, so
// it can be changed here alone. Each song costs one marked file, one record copy and one row.
constexpr int kFinished = 10'000;
const QByteArray kSongBytes("a finished song");

// A finished song's record as the downloader leaves it: the file moved into the shared
// Music folder and marked as the app's own.
TaskRecord finishedSongRecord(const DownloadStoreHarness &h, int index)
{
    DownloadItem item;
    // The id is reused as the task id and the file name, which lets the test compare listed items
    // with seeded rows. Index 0 gives finished-0, stored as Music/finished-0.ogg with enqueue
    // order 1.
    item.id = item.mediaId = QStringLiteral("finished-%1").arg(index);
    item.title = QStringLiteral("Finished song %1").arg(index);
    item.kind = MediaKind::song;
    TaskRecord record;
    record.task.taskId = item.id;
    record.task.url = QStringLiteral("https://cdn.example/") + item.id + QStringLiteral(".ogg");
    record.task.filename = item.id + QStringLiteral(".ogg");
    record.task.directory = record.task.group = QString::fromLatin1(BackgroundTransferEngine::kGroup);
    record.task.metaData = item.metaDataText();
    record.status = TransferStatus::complete;
    record.progress = 1;
    record.expectedFileSize = kSongBytes.size();
    record.filePath = QDir(h.options.sharedDirectory).filePath(QStringLiteral("Music/") + record.task.filename);
    record.enqueueOrder = index + 1;
    return record;
}

bool writeMarkedFile(const QString &path)
{
    QFile file(path);
    // The chain stops at the first failure. The comma expression closes the file and yields true,
    // so the buffered bytes are on disk before the path is marked.
    return file.open(QIODevice::WriteOnly) && file.write(kSongBytes) == kSongBytes.size() && (file.close(), true)
        && markFinishedDownload(path);
}

// Records of one row each that no reader may take: the list skips each alone.
struct DamagedRow {
    // Points at a string literal, so it stays valid after the list is returned.
    const char *id;
    QByteArray text;
};

QList<DamagedRow> damagedRows(const DownloadStoreHarness &h)
{
    // Starts from a sound record at index 10000, one past the last seeded song (9999), so its file
    // name clashes with none of them. Only the task id is replaced here; each row below then gets
    // a single defect.
    const auto damaged = [&h](const char *id) {
        TaskRecord record = finishedSongRecord(h, kFinished);
        record.task.taskId = QString::fromLatin1(id);
        return record;
    };
    QJsonObject unknown = damaged("unknown-status").toJson();
    unknown.insert(QStringLiteral("status"), QStringLiteral("hovering"));
    TaskRecord relative = damaged("relative-path");
    relative.filePath = QStringLiteral("Music/") + relative.task.filename;
    TaskRecord outside = damaged("outside-path");
    // Absolute, unlike the row before, but not under the shared directory.
    outside.filePath = QStringLiteral("/etc/passwd");
    return {
        {"cut-short", QByteArray("{\"task\":{\"taskId\":\"cut-short\"")},
        {"not-json", QByteArray("\x01\x02 not a record")},
        {"unknown-status", QJsonDocument(unknown).toJson(QJsonDocument::Compact)},
        {"relative-path", QJsonDocument(relative.toJson()).toJson(QJsonDocument::Compact)},
        {"outside-path", QJsonDocument(outside.toJson()).toJson(QJsonDocument::Compact)},
    };
}

// The copy the downloader keeps beside the list, as it writes it.
bool writeRecordCopy(const DownloadStoreHarness &h, const TaskRecord &record)
{
    QJsonObject json = record.toJson();
    json.remove(QStringLiteral("progress"));
    // The copy's name is the SHA-256 of the task id in hex, so the name has a fixed length and
    // only plain characters whatever the id holds.
    const QByteArray digest = QCryptographicHash::hash(record.task.taskId.toUtf8(), QCryptographicHash::Sha256).toHex();
    // Opening a file does not create its directory, so seedLongList makes this one first.
    QFile copy(QDir(h.dir.filePath(QStringLiteral("data/zel_downloads_records"))).filePath(QString::fromLatin1(digest) + QStringLiteral(".json")));
    const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
    return copy.open(QIODevice::WriteOnly) && copy.write(text) == text.size();
}

// Writes the records straight into the list file in one transaction (as many records
// as years of use leave) with their copies, and the damaged rows among them.
bool seedLongList(DownloadStoreHarness &h)
{
    QDir().mkpath(QDir(h.options.sharedDirectory).filePath(QStringLiteral("Music")));
    QDir().mkpath(h.dir.filePath(QStringLiteral("data/zel_downloads_records")));
    bool written = false;
    {
        // A named connection leaves the default one alone. The enclosing block destroys the query
        // and the database handle before removeDatabase, which Qt requires for a connection to be
        // removed without still being in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seeding"));
        db.setDatabaseName(h.options.databasePath);
        QSqlQuery query(db);
        // From here on written carries the first failure forward: the loop ends, later inserts are
        // skipped and nothing is committed.
        written = db.open() && db.transaction();
        // The table must already exist, since nothing here creates it. The values are bound by
        // position, so insert has to add them in this column order.
        query.prepare(QStringLiteral("INSERT INTO task_records (task_id, task_group, enqueue_order, record) "
                                     "VALUES (?, ?, ?, ?)"));
        const auto insert = [&](const QString &id, qint64 order, const QByteArray &text) {
            query.addBindValue(id);
            query.addBindValue(QString::fromLatin1(BackgroundTransferEngine::kGroup));
            query.addBindValue(order);
            query.addBindValue(QString::fromUtf8(text));
            return query.exec();
        };
        for (int i = 0; written && i < kFinished; ++i) {
            const TaskRecord record = finishedSongRecord(h, i);
            written = writeMarkedFile(record.filePath) && writeRecordCopy(h, record)
                && insert(record.task.taskId, record.enqueueOrder, QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact));
        }
        // Songs take orders 1 to 10000. The increment comes before use, so the five damaged rows
        // get 10011 to 10015 and sort after every song.
        qint64 order = kFinished + 10;
        for (const DamagedRow &row : damagedRows(h))
            written = written && insert(QString::fromLatin1(row.id), ++order, row.text);
        written = written && db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seeding"));
    return written;
}

}

class LongDownloadListTest : public QObject {
    Q_OBJECT

private slots:
    // Ten thousand finished downloads and a few damaged records: the store made at start
    // has read nothing yet; its boot reads the list, skips each damaged record alone and
    // tells the whole list once (not once per download). A download started before the
    // boot (held back for Wi-Fi on a cellular link) is neither lost nor listed twice.
    void aLongListArrivesWholeAtTheBootAndOnlyThen()
    {
        // Declared before the guard and the harness because locals are destroyed in reverse: the
        // harness goes first, then the guard clears the global pointer, and only then does the
        // signal it pointed to die.
        NetworkTypeSignal network(
            [] { return std::make_unique<FixedLinkSource>(QList<ConnectionType>{ConnectionType::mobile}); });
        network.attach();
        setNetworkTypeSignal(&network);
        const auto restoreNetwork = qScopeGuard([] { setNetworkTypeSignal(nullptr); });
        DownloadStoreHarness h;
        // The objects made by the harness are let go before the list file is written directly;
        // restartUnread then brings up a store over the seeded rows.
        h.store.reset();
        h.engine.reset();
        h.downloader.reset();
        QVERIFY(seedLongList(h));
        h.restartUnread();
        QVERIFY(!h.store->isRestored());
        QVERIFY(h.store->items().isEmpty());

        DownloadItem early;
        early.id = early.mediaId = QStringLiteral("started-early");
        early.title = QStringLiteral("Started before the list was read");
        h.serve("/early.ogg", sampleBytes(4'000));
        QVERIFY(runTask(h.store->enqueue(early, h.url("/early.ogg"), true)));
        // Adding a download must not cause the list to be read by itself.
        QVERIFY(!h.store->isRestored());

        // The spies are attached after the early download is added, so its own change is not
        // counted.
        QSignalSpy lists(h.store.get(), &DownloadStore::itemsChanged);
        QSignalSpy restored(h.store.get(), &DownloadStore::restored);
        runTask(h.store->boot(QStringLiteral("Done"), QStringLiteral("Failed"), 3));
        QVERIFY(h.store->isRestored());
        QCOMPARE(restored.count(), 1);
        // One signal per download would give about ten thousand here.
        QCOMPARE(lists.count(), 1);

        const QList<DownloadItem> items = h.store->items();
        QCOMPARE(items.size(), kFinished + 1);
        QSet<QString> ids;
        int done = 0;
        for (const DownloadItem &item : items) {
            ids.insert(item.id);
            done += item.status == DownloadItemStatus::done ? 1 : 0;
        }
        // The set drops repeated ids while the list keeps them, so equal sizes of 10001 (10000
        // songs and the early one) rule out duplicates.
        QCOMPARE(ids.size(), kFinished + 1);
        QVERIFY(ids.contains(early.id));
        // The early download is still queued and adds nothing to this count.
        QCOMPARE(done, kFinished);
        for (const DamagedRow &row : damagedRows(h))
            QVERIFY2(!ids.contains(QString::fromLatin1(row.id)), row.id);
        // The result can be dereferenced because a failed check above, such as the one for this
        // id, would already have left the test.
        QCOMPARE(h.store->item(early.id)->status, DownloadItemStatus::queued);
    }
};

QTEST_MAIN(LongDownloadListTest)
#include "tst_long_download_list.moc"

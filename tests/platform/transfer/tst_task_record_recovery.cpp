/*
 * Checks what the downloader lists after its SQLite record file has been damaged, locked by
 * another connection, given a stray record, or left behind by changes to the downloaded files.
 * Most tests follow one path: fetch real files from a loopback server, close the downloader,
 * change something on disk, reopen on the same options, then compare the listed statuses with what
 * was there before. Closing first matters, because the downloader and the code that alters the
 * file would otherwise use it at the same time; one test leaves it open on purpose to cover damage
 * during use. The damage is written as raw bytes at page offsets or made through a second SQL
 * connection.
 */
#include "LoopbackServer.h"
#include "platform/transfer/FileDownloader.h"
#include "platform/transfer/TaskRecordDatabase.h"
#include "TaskRecordDamage.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// Serves as both the group and the directory of each download, so it is also the folder name under
// the base directory and the key the lists are read by.
const QString kGroup = QStringLiteral("zel_downloads");

// Downloads made through the real downloader from a loopback server, in a folder of
// their own; the downloader can be closed and opened again as a restart does.
struct Downloads {
    QTemporaryDir dir;
    LoopbackServer server;
    // Kept here so that each reopen uses the same paths; a change made to it takes effect only at
    // the next reopen.
    FileDownloaderOptions options;
    // Declared last and so destroyed first: the downloader is gone before the server stops and the
    // temporary folder is removed.
    std::unique_ptr<FileDownloader> downloader;

    Downloads()
    {
        options.baseDirectory = dir.filePath(QStringLiteral("data"));
        options.sharedDirectory = dir.filePath(QStringLiteral("Downloads"));
        options.databasePath = dir.filePath(QStringLiteral("data/zel_downloads.db"));
        // Each download fetches this same 20,000-byte body, so ids differ only in file name and
        // metadata, and a finished file has a known size.
        server.route("/file", [](const RecordedRequest &) {
            ScriptedResponse response;
            response.body = QByteArray(20'000, 'z');
            return response;
        });
        reopen();
    }

    void reopen()
    {
        // The old downloader must be gone before the new one is built. Without this line
        // make_unique would construct the second while the first still existed on the same
        // database.
        downloader.reset();
        downloader = std::make_unique<FileDownloader>(options);
    }

    // Runs the event loop until the stored record says complete, so on true the record can already
    // be read back. It returns false if enqueue refuses the task or if the status is not reached
    // within qWaitFor's default five seconds.
    bool download(const QString &id)
    {
        TransferTask task;
        task.taskId = id;
        task.url = server.baseUrl().resolved(QUrl(QStringLiteral("/file"))).toString();
        task.filename = id + QStringLiteral(".bin");
        task.directory = task.group = kGroup;
        // Gives each record text of its own, such as {"app":"first"}, so a test can tell that the
        // metadata came back and not only the id.
        task.metaData = QStringLiteral(R"({"app":"%1"})").arg(id);
        return downloader->enqueue(task) && QTest::qWaitFor([&] {
                   const auto record = downloader->taskRecord(id);
                   return record && record->status == TransferStatus::complete;
               });
    }

    // Works the path out from the options alone, so it can be used while the downloader is closed
    // and as an independent check of the downloader's own answer. For "first" it gives
    // data/zel_downloads/first.bin inside the temporary folder.
    QString filePath(const QString &id) const
    {
        return QDir(options.baseDirectory).filePath(kGroup + u'/' + id + QStringLiteral(".bin"));
    }

    // Keyed by id, so a record listed twice would show only once here; compare the size of the raw
    // list as well where duplicates matter.
    QMap<QString, TransferStatus> statuses() const
    {
        QMap<QString, TransferStatus> found;
        for (const TaskRecord &record : downloader->allTaskRecords(kGroup))
            found.insert(record.task.taskId, record.status);
        return found;
    }
};

enum class Damage {
    truncated,
    pagesOverwritten,
    headerOverwritten,
    anotherSchema,
    emptied,
    deleted,
    headerByte47,
    cutBy1,
    cutBy2,
    cutBy100,
    brokenIndexPage,
    brokenFirstOrderEntry,
    writeVersion3,
    brokenRecord
};

// The page the record order's index starts on, counted from 1.
qint64 indexRootPage(const QString &path)
{
    // Stays 0 when the file cannot be opened or has no such index. The caller rejects anything
    // below 2, since page 1 holds the schema table.
    qint64 page = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'task_records_order'"))
            && query.next()) {
            page = query.value(0).toLongLong();
        }
    }
    // The connection and query above must be out of scope by now: Qt warns and leaves queries
    // unusable if a connection is removed while still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return page;
}

// Call it with the downloader closed. A failed QVERIFY returns only from this function, so the
// caller has to check for failure itself.
void damage(const QString &path, Damage kind)
{
    constexpr qint64 kPage = 4096;
    // Looked up before the file is opened below, because it reads the schema through an SQL
    // connection of its own.
    const qint64 indexPage = kind == Damage::brokenIndexPage ? indexRootPage(path) : 0;
    if (kind == Damage::brokenFirstOrderEntry) {
        QVERIFY(breakFirstTaskRecordOrderEntry(path));
        return;
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The kinds below need more than two pages, 8192 bytes: truncating keeps 4196 of them, and
    // overwriting pages needs something after the first.
    QVERIFY2(file.size() > 2 * kPage, qPrintable(QString::number(file.size())));
    switch (kind) {
    case Damage::deleted: QVERIFY(file.remove()); return;
    case Damage::headerByte47:
        file.seek(47);
        // The literal is written up to its terminating null, so exactly one byte changes and the
        // file keeps its length.
        file.write("\x7f");
        return;
    case Damage::cutBy1: QVERIFY(file.resize(file.size() - 1)); return;
    case Damage::cutBy2: QVERIFY(file.resize(file.size() - 2)); return;
    case Damage::cutBy100: QVERIFY(file.resize(file.size() - 100)); return;
    case Damage::brokenIndexPage: {
        // The last byte of the index's page ends its last entry: the row it points to.
        QVERIFY(indexPage > 1);
        QVERIFY(file.seek(indexPage * kPage - 1));
        char last = 0;
        QVERIFY(file.getChar(&last));
        // Reading the byte moved the position past it, so go back. Flipping one bit changes the
        // byte whatever it held, 0x02 to 0x42 for instance, while the file's size stays the same.
        // For a root on page 3 the byte is at 3 * 4096 - 1 = 12287.
        QVERIFY(file.seek(indexPage * kPage - 1));
        QVERIFY(file.putChar(char(last ^ 0x40)));
        return;
    }
    // Handled before the switch; listed so that the switch names each kind.
    case Damage::brokenFirstOrderEntry: return;
    case Damage::writeVersion3:
        // A write version SQLite does not know: it opens the file read-only.
        QVERIFY(file.seek(18));
        // Reading still works after this, so the damage shows only when something is written.
        QVERIFY(file.putChar(3));
        return;
    case Damage::brokenRecord: {
        // One byte of the first record's text: it no longer reads as JSON.
        const QByteArray bytes = file.readAll();
        const qsizetype at = bytes.indexOf("\"status\":");
        QVERIFY(at > 0);
        // The searched text is nine characters long and its colon is at offset 8. Swapping that
        // for a semicolon spoils the JSON but leaves the SQLite structure and all lengths intact.
        QVERIFY(file.seek(at + 8));
        QVERIFY(file.putChar(';'));
        return;
    }
    // Leaves the first page whole and 100 bytes of the second, so the header is still good but the
    // pages it counts are gone.
    case Damage::truncated: QVERIFY(file.resize(kPage + 100)); return;
    case Damage::pagesOverwritten:
        file.seek(kPage);
        // The first page stays as it was, so the file still opens as SQLite and the damage shows
        // only when later pages are read.
        file.write(QByteArray(file.size() - kPage, char(0x5a)));
        return;
    // The position is still 0 after opening, so this covers exactly the 100 bytes of SQLite's file
    // header.
    case Damage::headerOverwritten: file.write(QByteArray(100, char(0x5a))); return;
    case Damage::emptied: QVERIFY(file.resize(0)); return;
    case Damage::anotherSchema: {
        QVERIFY(file.resize(0));
        // Closed so that SQLite alone holds the now empty file and can make a new database in it.
        file.close();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery query(other);
            // A sound database with the expected table name but other columns: an integrity check
            // alone would find nothing wrong.
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE task_records (name TEXT, size INTEGER)")));
            QVERIFY(query.exec(QStringLiteral("INSERT INTO task_records VALUES ('x', 1)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        return;
    }
    }
}

}

// Qt Test runs each private slot as a test, once for each row of the slot with the same name plus
// _data. Tests that need files build their own Downloads, so no state passes between them.
class TaskRecordRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void damagedRecordsComeBackFromTheirCopies_data()
    {
        QTest::addColumn<Damage>("kind");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<bool>("setAside"); // an empty or missing file holds nothing to keep
        // The number of records the reopened downloader must report as brought back. It equals the
        // downloads when the whole file is given up.
        QTest::addColumn<int>("recovered");
        QTest::newRow("truncated") << Damage::truncated << 2 << true << 2;
        QTest::newRow("pages overwritten") << Damage::pagesOverwritten << 2 << true << 2;
        QTest::newRow("header overwritten") << Damage::headerOverwritten << 2 << true << 2;
        QTest::newRow("another schema") << Damage::anotherSchema << 2 << true << 2;
        QTest::newRow("emptied") << Damage::emptied << 2 << false << 2;
        QTest::newRow("deleted") << Damage::deleted << 2 << false << 2;
        QTest::newRow("header byte 47") << Damage::headerByte47 << 2 << true << 2;
        QTest::newRow("cut by 1 byte") << Damage::cutBy1 << 3 << true << 3;
        QTest::newRow("cut by 2 bytes") << Damage::cutBy2 << 3 << true << 3;
        QTest::newRow("cut by 100 bytes of 40 records") << Damage::cutBy100 << 40 << true << 40;
        QTest::newRow("a broken index page") << Damage::brokenIndexPage << 3 << true << 3;
        QTest::newRow("a broken order index entry") << Damage::brokenFirstOrderEntry << 3 << true << 3;
        QTest::newRow("write version 3") << Damage::writeVersion3 << 3 << true << 3;
        // Only one record's text is bad and the file itself is sound, so it stays in place: one
        // record comes from its copy and the other two are read as usual.
        QTest::newRow("a broken record") << Damage::brokenRecord << 3 << false << 1;
    }

    // The downloads of a damaged record file are listed again, each once, complete with
    // their files; the damaged file is kept aside; new downloads work; the next start
    // reads normally.
    void damagedRecordsComeBackFromTheirCopies()
    {
        QFETCH(Damage, kind);
        QFETCH(int, downloads);
        QFETCH(bool, setAside);
        QFETCH(int, recovered);
        Downloads made;
        QMap<QString, TransferStatus> complete;
        for (int i = 0; i < downloads; ++i) {
            // Three downloads get the ids first, d1 and d2; "first" is the one checked in detail
            // below.
            const QString id = i == 0 ? QStringLiteral("first") : QStringLiteral("d%1").arg(i);
            QVERIFY(made.download(id));
            complete.insert(id, TransferStatus::complete);
        }
        // A start on a fresh folder must not count as a recovery.
        QVERIFY(!made.downloader->recoveredRecords());
        made.downloader.reset();
        damage(made.options.databasePath, kind);
        // A QVERIFY that failed inside damage() ended only that function, so the test has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
        // Taken before reopening, which may replace the file, to compare with the copy set aside.
        // A deleted file gives an empty array, which is not compared.
        const QByteArray damaged = [&] {
            QFile file(made.options.databasePath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        made.reopen();
        const auto found = made.downloader->recoveredRecords();
        QVERIFY(found);
        QCOMPARE(found->size(), recovered);
        // Counts the raw list, because the map compared next would hide a record listed twice.
        QCOMPARE(made.downloader->allTaskRecords(kGroup).size(), downloads);
        QCOMPARE(made.statuses(), complete);
        const auto first = made.downloader->taskRecord(QStringLiteral("first"));
        QVERIFY(first);
        QCOMPARE(first->task.metaData, QStringLiteral(R"({"app":"first"})"));
        QCOMPARE(made.downloader->filePath(first->task), made.filePath(QStringLiteral("first")));
        // Checked both ways: rows that expect no file set aside fail if one appears.
        QCOMPARE(QFile::exists(made.options.databasePath + QStringLiteral(".corrupt")), setAside);
        if (setAside) {
            QFile aside(made.options.databasePath + QStringLiteral(".corrupt"));
            QVERIFY(aside.open(QIODevice::ReadOnly));
            QCOMPARE(aside.readAll(), damaged);
        }

        QVERIFY(made.download(QStringLiteral("last")));
        made.reopen();
        // The recovery is reported only by the start that made it; this start must find a sound
        // file, including the download added since.
        QVERIFY(!made.downloader->recoveredRecords());
        QCOMPARE(made.statuses().size(), downloads + 1);
        QCOMPARE(made.statuses().value(QStringLiteral("last")), TransferStatus::complete);
    }

    // Damage that comes while the program runs (here the order index pointed at the
    // table, so that every ordered read fails) sets the file aside at the first failed
    // read: the list comes back from the copies, and new downloads are recorded.
    void damageInUseIsRepairedAtTheFirstFailedRead()
    {
        Downloads made;
        for (const QString &id : {QStringLiteral("first"), QStringLiteral("d1"), QStringLiteral("d2")})
            QVERIFY(made.download(id));
        // The downloader is still open here, unlike in the other tests, and the next line shows
        // that it has not noticed the damage yet.
        QVERIFY(breakTaskRecordOrderIndex(made.options.databasePath));
        QVERIFY(!made.downloader->recoveredRecords());
        QSignalSpy repaired(made.downloader.get(), &FileDownloader::recordsRepairedInUse);

        // This is the first ordered read, the one that fails and triggers the repair, yet it must
        // already return all three records.
        QCOMPARE(made.statuses().size(), 3);
        QVERIFY(made.downloader->recoveredRecords());
        // wait() counts only signals that arrive while it runs, so the signal has to come later
        // from the event loop; one sent during the read above would make this time out.
        QVERIFY(repaired.wait());
        QVERIFY(QFile::exists(made.options.databasePath + QStringLiteral(".corrupt")));
        QVERIFY(made.download(QStringLiteral("last")));
        made.reopen();
        QVERIFY(!made.downloader->recoveredRecords());
        QCOMPARE(made.statuses().size(), 4);
    }

    void aRecordOutsideTheDownloadFoldersIsNeverListed_data()
    {
        QTest::addColumn<bool>("absoluteFile");
        QTest::newRow("a file path elsewhere") << true;
        QTest::newRow("a folder climbing out") << false;
    }

    // A record planted in the file or its copies (or damaged so) that points outside the
    // download folders is not listed, so nothing can delete through it; the others are.
    void aRecordOutsideTheDownloadFoldersIsNeverListed()
    {
        QFETCH(bool, absoluteFile);
        Downloads downloads;
        QVERIFY(downloads.download(QStringLiteral("own")));
        downloads.downloader.reset();
        const QString victim = downloads.dir.filePath(QStringLiteral("victim.txt"));
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the user's own");
        }
        // Starts from a real record so that only the id and the location differ. The database
        // opened in the lambda is closed again before the next block opens it.
        TaskRecord planted = *[&] {
            TaskRecordDatabase records(downloads.options.databasePath);
            return records.record(QStringLiteral("own"));
        }();
        planted.task.taskId = QStringLiteral("planted");
        if (absoluteFile)
            planted.filePath = victim;
        else
            planted.task.directory = QStringLiteral("../..");
        planted.task.filename = QStringLiteral("victim.txt");
        {
            // Scoped so that this connection is closed before the downloader opens the file.
            TaskRecordDatabase records(downloads.options.databasePath);
            QVERIFY(records.store(planted));
        }

        downloads.reopen();
        QCOMPARE(downloads.statuses().keys(), QStringList{QStringLiteral("own")});
        // Asking for the record by id must refuse it too, not only the list.
        QVERIFY(!downloads.downloader->taskRecord(QStringLiteral("planted")));
        QVERIFY(QFile::exists(victim));
    }

    // Another program holding the file locked is not waited for at start and never taken
    // for damage: nothing is set aside or rebuilt; the user is told when it stays locked,
    // and the records are read as soon as it lets go.
    void aLockedRecordFileIsReadOnceItIsLetGo()
    {
        Downloads downloads;
        QVERIFY(downloads.download(QStringLiteral("first")));
        downloads.downloader.reset();
        // Set before reopening, since options are read when the downloader is built. Short retries
        // keep the waits below well inside the spies' default timeout.
        downloads.options.lockedRetryInterval = std::chrono::milliseconds(20);
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(downloads.options.databasePath);
            QVERIFY(holder.open());
            QSqlQuery query(holder);
            // In WAL mode BEGIN EXCLUSIVE alone would still let readers in; exclusive locking mode
            // shuts them out in either journal mode.
            QVERIFY(query.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
            QVERIFY(query.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            downloads.reopen();
            QSignalSpy stayLocked(downloads.downloader.get(), &FileDownloader::recordsStayLocked);
            QSignalSpy opened(downloads.downloader.get(), &FileDownloader::recordsOpenedLate);
            QVERIFY(!downloads.downloader->recoveredRecords());
            // While the file is locked the list is simply empty, and the line above shows that
            // this is not reported as a recovery.
            QVERIFY(downloads.downloader->allTaskRecords(kGroup).isEmpty());
            QVERIFY(stayLocked.wait());
            QCOMPARE(opened.count(), 0);
            QVERIFY(query.exec(QStringLiteral("ROLLBACK")));
            // In exclusive locking mode the lock outlives the rollback, so only closing the
            // connection lets the file go.
            holder.close();
            QVERIFY(opened.wait());
            // The notice is given once, however many retries ran while the file was locked.
            QCOMPARE(stayLocked.count(), 1);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QVERIFY(!downloads.downloader->recoveredRecords());
        QCOMPARE(downloads.statuses().value(QStringLiteral("first")), TransferStatus::complete);
        QVERIFY(!QFile::exists(downloads.options.databasePath + QStringLiteral(".corrupt")));
    }

    // Numbers in a record (a copy written by hand, a damaged file) stay in their range.
    void aRecordsProgressStaysAFraction_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("read");
        QTest::newRow("half") << 0.5 << 0.5;
        // Far out of range but still finite, because JSON has no way to write infinity. Values
        // above the range become 1 and values below it become 0.
        QTest::newRow("1e300") << 1e300 << 1.0;
        QTest::newRow("-1e300") << -1e300 << 0.0;
    }
    void aRecordsProgressStaysAFraction()
    {
        QFETCH(double, stored);
        QFETCH(double, read);
        TaskRecord record;
        record.task.taskId = QStringLiteral("t");
        record.task.url = QStringLiteral("https://example.com/f");
        record.task.filename = QStringLiteral("f");
        QJsonObject json = record.toJson();
        // Replaces only the progress in an otherwise valid record, so fromJson has no other reason
        // to turn it down.
        json.insert(QStringLiteral("progress"), stored);
        const auto back = TaskRecord::fromJson(json);
        QVERIFY(back);
        QCOMPARE(back->progress, read);
    }

    // At start a finished download whose file is gone, or has another size, is no longer
    // complete: its row can offer to fetch it again instead of playing nothing.
    void aFinishedFileMustStillBeThereWhole()
    {
        Downloads downloads;
        for (const QString &id : {QStringLiteral("kept"), QStringLiteral("gone"), QStringLiteral("cut")})
            QVERIFY(downloads.download(id));
        downloads.downloader.reset();
        QVERIFY(QFile::remove(downloads.filePath(QStringLiteral("gone"))));
        QFile cut(downloads.filePath(QStringLiteral("cut")));
        // Cuts the file from 20,000 bytes to 100. It still exists, so only its size gives it away.
        QVERIFY(cut.open(QIODevice::ReadWrite) && cut.resize(100));
        // Closed before the reopen so that the downloader finds the final size and no other open
        // handle.
        cut.close();

        downloads.reopen();
        const QMap<QString, TransferStatus> expected{{QStringLiteral("kept"), TransferStatus::complete},
                                                     {QStringLiteral("gone"), TransferStatus::failed},
                                                     {QStringLiteral("cut"), TransferStatus::failed}};
        QCOMPARE(downloads.statuses(), expected);
        QCOMPARE(downloads.downloader->taskRecord(QStringLiteral("gone"))->exception->description,
                 QStringLiteral("file missing"));
        QVERIFY(cut.exists()); // the user's bytes are not deleted
    }
};

// The tests need an event loop for network replies and signals but no display, so this starts a
// core application. The moc include must follow, because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(TaskRecordRecoveryTest)
#include "tst_task_record_recovery.moc"

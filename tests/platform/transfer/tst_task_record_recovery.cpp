#include "LogCapture.h"
#include "LoopbackServer.h"
#include "platform/transfer/FileDownloader.h"
#include "platform/transfer/TaskRecordDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

const QString kGroup = QStringLiteral("zel_downloads");

// Downloads made through the real downloader from a loopback server, in a folder of
// their own; the downloader can be closed and opened again as a restart does.
struct Downloads {
    QTemporaryDir dir;
    LoopbackServer server;
    FileDownloaderOptions options;
    std::unique_ptr<FileDownloader> downloader;

    Downloads()
    {
        options.baseDirectory = dir.filePath(QStringLiteral("data"));
        options.sharedDirectory = dir.filePath(QStringLiteral("Downloads"));
        options.databasePath = dir.filePath(QStringLiteral("data/zel_downloads.db"));
        server.route("/file", [](const RecordedRequest &) {
            ScriptedResponse response;
            response.body = QByteArray(20'000, 'z');
            return response;
        });
        reopen();
    }

    void reopen()
    {
        downloader.reset();
        downloader = std::make_unique<FileDownloader>(options);
    }

    bool download(const QString &id)
    {
        TransferTask task;
        task.taskId = id;
        task.url = server.baseUrl().resolved(QUrl(QStringLiteral("/file"))).toString();
        task.filename = id + QStringLiteral(".bin");
        task.directory = task.group = kGroup;
        task.metaData = QStringLiteral(R"({"app":"%1"})").arg(id);
        return downloader->enqueue(task) && QTest::qWaitFor([&] {
                   const auto record = downloader->taskRecord(id);
                   return record && record->status == TransferStatus::complete;
               });
    }

    QString filePath(const QString &id) const
    {
        return QDir(options.baseDirectory).filePath(kGroup + u'/' + id + QStringLiteral(".bin"));
    }

    QMap<QString, TransferStatus> statuses() const
    {
        QMap<QString, TransferStatus> found;
        for (const TaskRecord &record : downloader->allTaskRecords(kGroup))
            found.insert(record.task.taskId, record.status);
        return found;
    }
};

enum class Damage { truncated, pagesOverwritten, headerOverwritten, anotherSchema, emptied };

void damage(const QString &path, Damage kind)
{
    constexpr qint64 kPage = 4096;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY2(file.size() > 2 * kPage, qPrintable(QString::number(file.size())));
    switch (kind) {
    case Damage::truncated: QVERIFY(file.resize(kPage + 100)); return;
    case Damage::pagesOverwritten:
        file.seek(kPage);
        file.write(QByteArray(file.size() - kPage, char(0x5a)));
        return;
    case Damage::headerOverwritten: file.write(QByteArray(100, char(0x5a))); return;
    case Damage::emptied: QVERIFY(file.resize(0)); return;
    case Damage::anotherSchema: {
        QVERIFY(file.resize(0));
        file.close();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery query(other);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE task_records (name TEXT, size INTEGER)")));
            QVERIFY(query.exec(QStringLiteral("INSERT INTO task_records VALUES ('x', 1)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        return;
    }
    }
}

}

class TaskRecordRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void damagedRecordsComeBackFromTheirCopies_data()
    {
        QTest::addColumn<Damage>("kind");
        QTest::addColumn<bool>("setAside"); // an empty file holds nothing to keep
        QTest::newRow("truncated") << Damage::truncated << true;
        QTest::newRow("pages overwritten") << Damage::pagesOverwritten << true;
        QTest::newRow("header overwritten") << Damage::headerOverwritten << true;
        QTest::newRow("another schema") << Damage::anotherSchema << true;
        QTest::newRow("emptied") << Damage::emptied << false;
    }

    // The downloads of a damaged record file are listed again, complete with their files;
    // the damaged file is kept aside; new downloads work; the next start reads normally.
    void damagedRecordsComeBackFromTheirCopies()
    {
        QFETCH(Damage, kind);
        QFETCH(bool, setAside);
        Downloads downloads;
        QVERIFY(downloads.download(QStringLiteral("first")));
        QVERIFY(downloads.download(QStringLiteral("second")));
        QVERIFY(!downloads.downloader->recoveredRecords());
        downloads.downloader.reset();
        damage(downloads.options.databasePath, kind);
        if (QTest::currentTestFailed())
            return;
        const QByteArray damaged = [&] {
            QFile file(downloads.options.databasePath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        downloads.reopen();
        const auto recovered = downloads.downloader->recoveredRecords();
        QVERIFY(recovered);
        QCOMPARE(recovered->size(), 2);
        const QMap<QString, TransferStatus> complete{{QStringLiteral("first"), TransferStatus::complete},
                                                     {QStringLiteral("second"), TransferStatus::complete}};
        QCOMPARE(downloads.statuses(), complete);
        const auto first = downloads.downloader->taskRecord(QStringLiteral("first"));
        QCOMPARE(first->task.metaData, QStringLiteral(R"({"app":"first"})"));
        QCOMPARE(downloads.downloader->filePath(first->task), downloads.filePath(QStringLiteral("first")));
        if (setAside) {
            QFile aside(downloads.options.databasePath + QStringLiteral(".corrupt"));
            QVERIFY(aside.open(QIODevice::ReadOnly));
            QCOMPARE(aside.readAll(), damaged);
        }

        QVERIFY(downloads.download(QStringLiteral("third")));
        downloads.reopen();
        QVERIFY(!downloads.downloader->recoveredRecords());
        QCOMPARE(downloads.statuses().size(), 3);
        QCOMPARE(downloads.statuses().value(QStringLiteral("third")), TransferStatus::complete);
    }

    // Another program holding the file locked is waited for and never taken for damage:
    // nothing is set aside or rebuilt, and the records read once it lets go.
    void aLockedRecordFileIsNotDamaged()
    {
        Downloads downloads;
        QVERIFY(downloads.download(QStringLiteral("first")));
        downloads.downloader.reset();
        LogCapture log("default");
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(downloads.options.databasePath);
            QVERIFY(holder.open());
            QSqlQuery query(holder);
            QVERIFY(query.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
            QVERIFY(query.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            downloads.reopen();
            QVERIFY(!downloads.downloader->recoveredRecords());
            QVERIFY(downloads.downloader->allTaskRecords(kGroup).isEmpty());
            QVERIFY(std::any_of(log.messages().cbegin(), log.messages().cend(), [](const QString &message) {
                return message.contains(QStringLiteral("is locked by another program; trying again"));
            }));
            downloads.downloader.reset();
            QVERIFY(query.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QVERIFY(!QFile::exists(downloads.options.databasePath + QStringLiteral(".corrupt")));
        downloads.reopen();
        QVERIFY(!downloads.downloader->recoveredRecords());
        QCOMPARE(downloads.statuses().value(QStringLiteral("first")), TransferStatus::complete);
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
        QVERIFY(cut.open(QIODevice::ReadWrite) && cut.resize(100));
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

QTEST_GUILESS_MAIN(TaskRecordRecoveryTest)
#include "tst_task_record_recovery.moc"

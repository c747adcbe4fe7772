/*
 * Checks that the folders and files an application keeps can be read by their owner alone. The
 * test optionally lays down files with open permissions, runs the tightening directly or in the
 * background, and then writes through a settings store, a task database and plain file calls. Once
 * background work is done it walks the three folders and compares each mode. The order matters:
 * the writes come after the tightening call, so files created later are tested as well as those
 * found there.
 */
#include "core/storage/JsonFileKeyValueStore.h"
#include "platform/storage/PrivateStores.h"
#include "platform/transfer/TaskRecordDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>
#include <sys/stat.h>

using namespace zel;

namespace {

// Uses lstat so that a link reports its own mode and not its target's. The mask keeps the set-id
// and sticky bits, so a stray one also fails a comparison, and -1 for a missing path equals no
// real mode.
int modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The mode is set explicitly after writing, since the process mask could otherwise make the file
// narrower than the 0644 the test starts from.
void writeOpenFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
}

}

class PrivateStoresTest : public QObject {
    Q_OBJECT
private slots:
    // After a start, every folder and file the app keeps is its user's alone, whether
    // the start was the first or followed a version that left them readable.
    void storesAreOwnerOnly_data()
    {
        QTest::addColumn<bool>("upgrade");
        // The program's own start tightens on a worker thread while the stores are used.
        QTest::addColumn<bool>("onAWorker");
        QTest::newRow("first start") << false << false;
        QTest::newRow("upgrade from 0644 files") << true << false;
        QTest::newRow("upgrade from 0644 files, on a worker") << true << true;
    }
    void storesAreOwnerOnly()
    {
        QFETCH(bool, upgrade);
        QFETCH(bool, onAWorker);
        QTemporaryDir root;
        const QString config = root.filePath("config/zelvanta");
        const QString data = root.filePath("data/zelvanta");
        const QString cache = root.filePath("cache/zelvanta");
        const QString outside = root.filePath("elsewhere.txt");
        writeOpenFile(outside);
        if (upgrade) {
            writeOpenFile(config + "/preferences.json");
            writeOpenFile(cache + "/artwork/data8/1/abc.d");
            QFile::link(outside, data + "/link-out");
            // In Qt's permission flags each hex digit is one class, in the order owner, user,
            // group, other, so 0x7755 corresponds to mode 0755.
            for (const QString &folder : {config, data, cache, cache + "/artwork"})
                QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));
        }

        // The background form returns while tightening may still be going on, so the stores below
        // open and write their files at the same time.
        if (onAWorker)
            keepStoresPrivateSoon({config, data, cache});
        else
            keepStoresPrivate({config, data, cache});
        JsonFileKeyValueStore preferences(config + "/preferences.json");
        preferences.setString("auth.profile_switch_pin_hash", QString(64, u'a'));
        QVERIFY(preferences.flush());
        {
            // The inner scope closes the database before the walk, so its files are no longer
            // changing when their modes are read.
            TaskRecordDatabase tasks(data + "/zel_downloads.db");
            QVERIFY(tasks.isOpen());
            TaskRecord record;
            record.task.taskId = QStringLiteral("t1");
            record.task.group = QStringLiteral("media");
            record.task.url = QStringLiteral("https://cdn.example/signed?token=secret");
            QVERIFY(tasks.store(record));
        }
        // Nothing here asks for narrow permissions, yet the walk expects 0700 for the folder and
        // 0600 for the file.
        QDir().mkpath(cache + "/artwork/data8/2");
        writeOpenFileKeepingMask(cache + "/artwork/data8/2/new.d");

        // Reading modes before the pool is idle would race with a worker that is still changing
        // them.
        QThreadPool::globalInstance()->waitForDone();
        int files = 0;
        for (const QString &folder : {config, data, cache}) {
            QCOMPARE(modeOf(folder), 0700);
            // Hidden and system entries are asked for too; without those filters a dot file with
            // open permissions would go unnoticed.
            QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
            while (entries.hasNext()) {
                const QFileInfo entry(entries.next());
                // modeOf() would describe the link itself, whose mode is neither of the two
                // expected.
                if (entry.isSymLink())
                    continue;
                QVERIFY2(modeOf(entry.filePath()) == (entry.isDir() ? 0700 : 0600), qPrintable(entry.filePath()));
                files += entry.isFile() ? 1 : 0;
            }
        }
        // Guards against a walk that passes because it found nothing. The settings file, the
        // database and new.d make three; an upgrade adds abc.d, while its settings file is the
        // same one. More are allowed, as a database may keep side files.
        QVERIFY(files >= (upgrade ? 4 : 3));
        // What a link points at outside the stores is not changed.
        QCOMPARE(modeOf(outside), 0644);
    }

private:
    // A file made the plain way (as a cache or a library writes it), under the mask.
    static void writeOpenFileKeepingMask(const QString &path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
};

QTEST_GUILESS_MAIN(PrivateStoresTest)
#include "tst_private_stores.moc"

/*
 * Checks that readStoreFile returns a file's exact bytes, reserves memory by the file's length
 * rather than by the cap, and reports a file longer than the cap as not read.
 */
#include "base/StoreFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;

class StoreFileTest : public QObject {
    Q_OBJECT
private slots:
    void aFileIsReadAtItsOwnSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("read"); // else damaged: over the cap
        QTest::newRow("a record's copy") << 370 << true;
        QTest::newRow("empty") << 0 << true;
        QTest::newRow("the cap") << 4096 << true;
        QTest::newRow("one byte over the cap") << 4097 << false;
    }

    // Many small files read under a large cap hold no more memory than they are long.
    void aFileIsReadAtItsOwnSize()
    {
        QFETCH(int, size);
        QFETCH(bool, read);
        constexpr qint64 cap = 4096;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.json"));
        QFile file(path);
        // For the empty row, opening creates the file and writing no bytes returns 0, which equals
        // size.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size);
        file.close();

        const StoreFileRead result = readStoreFile(path, 1024 * 1024);
        QVERIFY(result.isRead());
        QCOMPARE(result.bytes, QByteArray(size, 'x'));
        // Allows 64 spare bytes: the 370-byte file may hold at most 434, although the cap passed
        // was 1048576.
        QVERIFY2(result.bytes.capacity() <= size + 64, qPrintable(QString::number(result.bytes.capacity())));
        // The cap itself is still allowed, so 4096 bytes are read and 4097 are not.
        QCOMPARE(readStoreFile(path, cap).isRead(), read);
    }
};

QTEST_GUILESS_MAIN(StoreFileTest)
#include "tst_store_file.moc"

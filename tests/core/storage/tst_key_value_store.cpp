#include "core/storage/JsonFileKeyValueStore.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;

class KeyValueStoreTest : public QObject {
    Q_OBJECT
private slots:
    void valuesKeepTheirTypeAcrossARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs/preferences.json"));
        {
            JsonFileKeyValueStore store(path);
            store.setInt(QStringLiteral("a.int"), 7);
            store.setBool(QStringLiteral("a.bool"), true);
            store.setDouble(QStringLiteral("a.double"), 2.5);
            store.setString(QStringLiteral("a.text"), QStringLiteral("سلام"));
            store.setStringList(QStringLiteral("a.list"), {QStringLiteral("x"), QStringLiteral("y")});
            QVERIFY(store.flush());
        }
        JsonFileKeyValueStore reopened(path);
        QCOMPARE(reopened.getInt(QStringLiteral("a.int")), std::optional<qint64>(7));
        QCOMPARE(reopened.getBool(QStringLiteral("a.bool")), std::optional<bool>(true));
        QCOMPARE(reopened.getDouble(QStringLiteral("a.double")), std::optional<double>(2.5));
        QCOMPARE(reopened.getString(QStringLiteral("a.text")), std::optional<QString>(QStringLiteral("سلام")));
        QCOMPARE(reopened.getStringList(QStringLiteral("a.list")),
                 std::optional<QStringList>({QStringLiteral("x"), QStringLiteral("y")}));
    }

    void typedGettersRefuseOtherTypes()
    {
        MemoryKeyValueStore store;
        store.setString(QStringLiteral("k"), QStringLiteral("7"));
        store.setDouble(QStringLiteral("d"), 2.5);
        store.setValue(QStringLiteral("mixed"), QJsonArray{QStringLiteral("a"), 1});
        QVERIFY(!store.getInt(QStringLiteral("k")));
        QVERIFY(!store.getBool(QStringLiteral("k")));
        QVERIFY(!store.getInt(QStringLiteral("d")));
        QVERIFY(!store.getStringList(QStringLiteral("mixed")));
        QVERIFY(!store.getString(QStringLiteral("absent")));
    }

    void writesWithinOneTurnAreBatchedAndRemovalsPersist()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        {
            JsonFileKeyValueStore store(path);
            store.setInt(QStringLiteral("keep"), 1);
            store.setInt(QStringLiteral("drop"), 2);
            QVERIFY(!QFile::exists(path)); // nothing written until the event loop turns
            QTRY_VERIFY(QFile::exists(path));
            store.remove(QStringLiteral("drop"));
        }
        JsonFileKeyValueStore reopened(path);
        QCOMPARE(reopened.keys(), QStringList{QStringLiteral("keep")});
    }

    void anUnreadableFileIsSetAsideNotLost()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{not json");
        }
        JsonFileKeyValueStore store(path);
        QVERIFY(store.keys().isEmpty());
        QFile aside(path + QStringLiteral(".corrupt"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray("{not json"));
    }

    void aDamagedFileFallsBackToItsLastGoodCopy_data()
    {
        QTest::addColumn<QByteArray>("damage"); // appended, or the whole file when "!"-prefixed
        QTest::addColumn<bool>("lastGoodReadable");
        QTest::addColumn<int>("outcome");
        const auto restored = int(JsonFileKeyValueStore::LoadOutcome::restoredFromLastGood);
        const auto reset = int(JsonFileKeyValueStore::LoadOutcome::reset);
        QTest::newRow("one character appended") << QByteArray("x") << true << restored;
        QTest::newRow("emptied") << QByteArray("!") << true << restored;
        QTest::newRow("truncated") << QByteArray("!{\"a.int\":") << true << restored;
        QTest::newRow("not an object") << QByteArray("![1,2]") << true << restored;
        QTest::newRow("no good copy either") << QByteArray("x") << false << reset;
    }

    // The damaged file is set aside, never overwritten; the values come back from the
    // copy kept at the last good load, and the file holds them again at once.
    void aDamagedFileFallsBackToItsLastGoodCopy()
    {
        QFETCH(QByteArray, damage);
        QFETCH(bool, lastGoodReadable);
        QFETCH(int, outcome);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        {
            JsonFileKeyValueStore store(path);
            store.setInt(QStringLiteral("a.int"), 7);
            QVERIFY(store.flush());
        }
        {
            JsonFileKeyValueStore loaded(path); // a good load keeps its copy
            QCOMPARE(loaded.loadOutcome(), JsonFileKeyValueStore::LoadOutcome::loaded);
            QVERIFY(QFile::exists(loaded.lastGoodPath()));
        }
        QByteArray damaged;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            damaged = damage.startsWith('!') ? damage.mid(1) : file.readAll() + damage;
            file.resize(0);
            file.write(damaged);
        }
        if (!lastGoodReadable) {
            QFile copy(path + QStringLiteral(".last-good"));
            QVERIFY(copy.open(QIODevice::Append));
            copy.write("x");
        }
        JsonFileKeyValueStore store(path);
        QCOMPARE(int(store.loadOutcome()), outcome);
        QCOMPARE(store.getInt(QStringLiteral("a.int")), lastGoodReadable ? std::optional<qint64>(7) : std::nullopt);
        QFile aside(path + QStringLiteral(".corrupt"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged);
        JsonFileKeyValueStore reopened(path);
        QCOMPARE(reopened.loadOutcome(), JsonFileKeyValueStore::LoadOutcome::loaded);
        QCOMPARE(reopened.getInt(QStringLiteral("a.int")), store.getInt(QStringLiteral("a.int")));
    }
};

QTEST_GUILESS_MAIN(KeyValueStoreTest)
#include "tst_key_value_store.moc"

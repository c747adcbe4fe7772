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
};

QTEST_GUILESS_MAIN(KeyValueStoreTest)
#include "tst_key_value_store.moc"

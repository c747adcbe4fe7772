#include "core/storage/JsonFileKeyValueStore.h"
#include "SettingsDamage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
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

    void theLatestSaveComesBackAfterDamage_data()
    {
        zel::test::addSettingsDamageRows();
    }

    // What the last session saved (a new PIN, a language) is what a damaged file falls
    // back to, not what the session started with; the kids lock (the PIN, the profile
    // each account watched as) comes back even when the file is gone.
    void theLatestSaveComesBackAfterDamage()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        const QString apart = dir.filePath(QStringLiteral("kept-apart.json"));
        const QStringList kept{QStringLiteral("pin"), QStringLiteral("active")};
        {
            JsonFileKeyValueStore store(path);
            store.keepApart(kept, apart);
            store.setString(QStringLiteral("language"), QStringLiteral("en"));
            store.setString(QStringLiteral("pin"), QStringLiteral("old"));
            QVERIFY(store.flush());
        }
        {
            JsonFileKeyValueStore store(path); // the session that changes things
            store.keepApart(kept, apart);
            store.setString(QStringLiteral("language"), QStringLiteral("fa"));
            store.setString(QStringLiteral("pin"), QStringLiteral("new"));
            store.setValue(QStringLiteral("active"), QJsonObject{{QStringLiteral("u1"), QStringLiteral("kids")}});
            QVERIFY(store.flush());
        }
        QVERIFY(zel::test::damageSettingsFile(path, damage, "\"fa\"", 1));

        JsonFileKeyValueStore store(path);
        store.keepApart(kept, apart);
        QCOMPARE(store.loadOutcome(), damage == QLatin1String("delete")
                                          ? JsonFileKeyValueStore::LoadOutcome::loaded
                                          : JsonFileKeyValueStore::LoadOutcome::restoredFromLastGood);
        QCOMPARE(store.getString(QStringLiteral("pin")), std::optional<QString>(QStringLiteral("new")));
        QCOMPARE(store.value(QStringLiteral("active")),
                 std::optional<QJsonValue>(QJsonObject{{QStringLiteral("u1"), QStringLiteral("kids")}}));
        // A deletion is a fresh start for everything but the kids lock.
        QCOMPARE(store.getString(QStringLiteral("language")),
                 damage == QLatin1String("delete") ? std::nullopt : std::optional<QString>(QStringLiteral("fa")));
        JsonFileKeyValueStore reopened(path);
        QCOMPARE(reopened.loadOutcome(), JsonFileKeyValueStore::LoadOutcome::loaded);
        QCOMPARE(reopened.getString(QStringLiteral("pin")), std::optional<QString>(QStringLiteral("new")));
    }

    // The kept-apart file believes only what matches its digest, and a sound preferences
    // file is never overruled by it.
    void theKeptApartCopyIsBelievedOnlyWhenNeededAndSound()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        const QString apart = dir.filePath(QStringLiteral("kept-apart.json"));
        {
            JsonFileKeyValueStore store(path);
            store.keepApart({QStringLiteral("pin")}, apart);
            store.setString(QStringLiteral("pin"), QStringLiteral("1"));
            QVERIFY(store.flush());
        }
        QFile copy(apart);
        QVERIFY(copy.open(QIODevice::ReadWrite));
        QJsonObject document = QJsonDocument::fromJson(copy.readAll()).object();
        QCOMPARE(document.value(QStringLiteral("values")).toObject().value(QStringLiteral("pin")).toString(),
                 QStringLiteral("1"));
        document.insert(QStringLiteral("values"), QJsonObject{{QStringLiteral("pin"), QStringLiteral("2")}});
        QVERIFY(copy.resize(0));
        copy.write(QJsonDocument(document).toJson());
        copy.close();
        {
            JsonFileKeyValueStore sound(path);
            sound.keepApart({QStringLiteral("pin")}, apart);
            QCOMPARE(sound.getString(QStringLiteral("pin")), std::optional<QString>(QStringLiteral("1")));
        }
        QVERIFY(QFile::remove(path));
        QVERIFY(copy.open(QIODevice::ReadWrite));
        QVERIFY(copy.resize(0));
        copy.write(QJsonDocument(document).toJson());
        copy.close();
        JsonFileKeyValueStore missing(path);
        missing.keepApart({QStringLiteral("pin")}, apart);
        QVERIFY(!missing.getString(QStringLiteral("pin")));
    }
};

QTEST_GUILESS_MAIN(KeyValueStoreTest)
#include "tst_key_value_store.moc"

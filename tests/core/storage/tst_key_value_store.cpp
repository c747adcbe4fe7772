/*
 * Checks that a settings store kept in a JSON file saves its values, survives damage to its files
 * and reports saves that fail. Most tests open several stores in turn on one path inside a
 * temporary folder, each scope playing one run of the program, and do harm to the files between
 * two runs. Up to four files are in play: the preferences file, its ".last-good" copy, the
 * ".corrupt" file a damaged one is moved to, and a kept-apart file for chosen keys. A store learns
 * of the kept-apart file only through keepApart, so the tests call that right after construction,
 * before they read or set values.
 */
#include "core/account/KidsLock.h"
#include "core/storage/JsonFileKeyValueStore.h"
#include "SettingsDamage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace zel;
using zel::test::StoreFileDamage;

// QTest::addColumn and QFETCH pass values through the meta-type system, so the enum has to be
// known to it. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(StoreFileDamage)

namespace {

// A session that chose Persian and a PIN, the PIN also kept apart.
bool savePersianLanguageAndPin(const QString &path, const QString &apart, const QStringList &kept)
{
    // The store is destroyed when the function returns, so the caller finds only files, with no
    // live store on the same path.
    JsonFileKeyValueStore store(path);
    store.keepApart(kept, apart);
    store.setString(QStringLiteral("language"), QStringLiteral("fa"));
    store.setString(QStringLiteral("pin"), QStringLiteral("1234"));
    // The result is handed back because QVERIFY only leaves the function it stands in; callers
    // wrap the call in their own QVERIFY so that a failed save ends the test.
    return store.flush();
}

}

// Qt Test runs each private slot as a test, and a slot ending in _data first fills the table of
// rows for the slot of the same name. Slots that touch files make their own QTemporaryDir, so no
// test depends on what another left behind.
class KeyValueStoreTest : public QObject {
    Q_OBJECT
private slots:
    void valuesKeepTheirTypeAcrossARestart()
    {
        QTemporaryDir dir;
        // The prefs folder does not exist yet, so the store has to create it for the save to
        // succeed.
        const QString path = dir.filePath(QStringLiteral("prefs/preferences.json"));
        {
            // The scope ends the first store before the second opens, so the values below can come
            // only from the file.
            JsonFileKeyValueStore store(path);
            store.setInt(QStringLiteral("a.int"), 7);
            store.setBool(QStringLiteral("a.bool"), true);
            // 2.5 is exact in binary, so it can be compared for equality, and its fraction would
            // be lost if it were kept as an integer.
            store.setDouble(QStringLiteral("a.double"), 2.5);
            store.setString(QStringLiteral("a.text"), QStringLiteral("سلام"));
            store.setStringList(QStringLiteral("a.list"), {QStringLiteral("x"), QStringLiteral("y")});
            QVERIFY(store.flush());
        }
        JsonFileKeyValueStore reopened(path);
        // Comparing with a filled optional makes a missing or wrongly typed value fail; a bare 0
        // or false could hide it.
        QCOMPARE(reopened.getInt(QStringLiteral("a.int")), std::optional<qint64>(7));
        QCOMPARE(reopened.getBool(QStringLiteral("a.bool")), std::optional<bool>(true));
        QCOMPARE(reopened.getDouble(QStringLiteral("a.double")), std::optional<double>(2.5));
        QCOMPARE(reopened.getString(QStringLiteral("a.text")), std::optional<QString>(QStringLiteral("سلام")));
        QCOMPARE(reopened.getStringList(QStringLiteral("a.list")),
                 std::optional<QStringList>({QStringLiteral("x"), QStringLiteral("y")}));
    }

    // The getters never convert: a value of another type gives an empty optional, as an absent key
    // does. The text "7" is not parsed into 7, and 2.5 is not cut down to 2.
    void typedGettersRefuseOtherTypes()
    {
        MemoryKeyValueStore store;
        store.setString(QStringLiteral("k"), QStringLiteral("7"));
        store.setDouble(QStringLiteral("d"), 2.5);
        // One element that is not text is enough to refuse the whole list; getting back just "a"
        // would hide the loss.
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
            // QTRY_VERIFY runs the event loop while it waits, which gives the postponed write its
            // chance.
            QTRY_VERIFY(QFile::exists(path));
            // No flush and no event loop turn follows, so the removal reaches the file only
            // because the store saves what is pending when it is destroyed at the end of this
            // scope.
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
        // No earlier session left a last good copy here, so the store has nothing to fall back to
        // and starts empty.
        QVERIFY(store.keys().isEmpty());
        QFile aside(path + QStringLiteral(".corrupt"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray("{not json"));
    }

    void aDamagedFileFallsBackToItsLastGoodCopy_data()
    {
        QTest::addColumn<QByteArray>("damage"); // appended, or the whole file when "!"-prefixed
        QTest::addColumn<bool>("lastGoodReadable");
        // The outcome travels as an int, which needs no meta-type declaration for LoadOutcome; the
        // test casts the store's answer the same way.
        QTest::addColumn<int>("outcome");
        const auto restored = int(JsonFileKeyValueStore::LoadOutcome::restoredFromLastGood);
        const auto reset = int(JsonFileKeyValueStore::LoadOutcome::reset);
        QTest::newRow("one character appended") << QByteArray("x") << true << restored;
        // A lone "!" means the whole file is replaced by nothing, leaving zero bytes.
        QTest::newRow("emptied") << QByteArray("!") << true << restored;
        QTest::newRow("truncated") << QByteArray("!{\"a.int\":") << true << restored;
        // This is valid JSON, so parsing alone would accept it; the store also has to insist on an
        // object at the top level.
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
        // Kept outside the scope because the set-aside file is later compared with exactly these
        // bytes.
        QByteArray damaged;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // For "x" the file becomes its old text followed by x; for "![1,2]" the mark is
            // dropped and the file becomes just [1,2].
            damaged = damage.startsWith('!') ? damage.mid(1) : file.readAll() + damage;
            // Reading left the position at the old end. QFile::resize moves it back when the file
            // shrinks below it, so the write starts at byte 0 and leaves no gap.
            file.resize(0);
            file.write(damaged);
        }
        if (!lastGoodReadable) {
            QFile copy(path + QStringLiteral(".last-good"));
            // One stray character after the closing brace makes the copy invalid JSON as well, so
            // neither file can be used.
            QVERIFY(copy.open(QIODevice::Append));
            copy.write("x");
        }
        JsonFileKeyValueStore store(path);
        QCOMPARE(int(store.loadOutcome()), outcome);
        QCOMPARE(store.getInt(QStringLiteral("a.int")), lastGoodReadable ? std::optional<qint64>(7) : std::nullopt);
        QFile aside(path + QStringLiteral(".corrupt"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged);
        // The first store is still alive and was never flushed, and the event loop has not turned,
        // so what this one loads was put in place by the load itself.
        JsonFileKeyValueStore reopened(path);
        QCOMPARE(reopened.loadOutcome(), JsonFileKeyValueStore::LoadOutcome::loaded);
        QCOMPARE(reopened.getInt(QStringLiteral("a.int")), store.getInt(QStringLiteral("a.int")));
    }

    void theLatestSaveComesBackAfterDamage_data()
    {
        // The shared rows must bring a QString column named damage, which the test fetches.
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
        // The language is left out on purpose: it can come back only by way of the preferences
        // file and its last good copy.
        const QStringList kept{QStringLiteral("pin"), QStringLiteral("active")};
        {
            JsonFileKeyValueStore store(path);
            store.keepApart(kept, apart);
            // Both settings get other values in the next session, so a fallback to the state that
            // session started with would show up as "en" and "old".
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
        QCOMPARE(store.loadOutcome(), JsonFileKeyValueStore::LoadOutcome::restoredFromLastGood);
        QCOMPARE(store.getString(QStringLiteral("pin")), std::optional<QString>(QStringLiteral("new")));
        QCOMPARE(store.value(QStringLiteral("active")),
                 std::optional<QJsonValue>(QJsonObject{{QStringLiteral("u1"), QStringLiteral("kids")}}));
        // "fa" was set after the second session had loaded, so the last good copy must follow
        // saves and not just loads.
        QCOMPARE(store.getString(QStringLiteral("language")), std::optional<QString>(QStringLiteral("fa")));
        JsonFileKeyValueStore reopened(path);
        QCOMPARE(reopened.loadOutcome(), JsonFileKeyValueStore::LoadOutcome::loaded);
        // This store never calls keepApart, so the PIN it finds is in the preferences file itself:
        // keys kept apart are stored in both places.
        QCOMPARE(reopened.getString(QStringLiteral("pin")), std::optional<QString>(QStringLiteral("new")));
    }

    // A start that reads the files and sets what they already hold writes none of them
    // again: each write replaces the file, so a file's identity tells whether it was.
    void aStartThatChangesNothingRewritesNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        const QString apart = dir.filePath(QStringLiteral("kept-apart.json"));
        const QStringList kept{QStringLiteral("pin")};
        QVERIFY(savePersianLanguageAndPin(path, apart, kept));
        const QStringList files{path, path + QStringLiteral(".last-good"), apart};
        // The inode alone may not be enough, since a file system can give a freed number to the
        // next file; the nanoseconds of the modification time help tell such a pair apart.
        const auto identities = [&files] {
            QStringList found;
            for (const QString &file : files) {
                struct stat status{};
                found << (::stat(QFile::encodeName(file).constData(), &status) == 0
                              ? QStringLiteral("%1:%2").arg(status.st_ino).arg(status.st_mtim.tv_nsec)
                              : QStringLiteral("missing"));
            }
            return found;
        };
        const QStringList before = identities();
        // Without this check a file that never existed would read "missing" before and after and
        // count as unchanged. It also shows that one session leaves all three files.
        QVERIFY(!before.contains(QStringLiteral("missing")));
        {
            JsonFileKeyValueStore store(path);
            store.keepApart(kept, apart);
            store.setString(QStringLiteral("language"), QStringLiteral("fa"));
            // Removing a key that was never there must not count as a change either.
            store.remove(QStringLiteral("never.set"));
            // With nothing to write, flush still reports success.
            QVERIFY(store.flush());
            QCOMPARE(identities(), before);
            // A real change still reaches every file it belongs in.
            store.setString(QStringLiteral("pin"), QStringLiteral("5678"));
            QVERIFY(store.flush());
            const QStringList after = identities();
            // The PIN belongs in the preferences, the last good copy and the kept-apart file, so
            // all three must differ. Each is checked by itself so that a failure names the file.
            for (int i = 0; i < files.size(); ++i)
                QVERIFY2(after.at(i) != before.at(i), qPrintable(files.at(i)));
        }
    }

    void whateverIsAtTheirPathsTheSettingsComeBack_data()
    {
        QTest::addColumn<bool>("keptApart");        // the kept-apart file damaged, not the preferences file
        QTest::addColumn<bool>("preferencesDeleted"); // with it
        QTest::addColumn<StoreFileDamage>("damage");
        const std::pair<const char *, StoreFileDamage> damages[] = {
            {"a folder", StoreFileDamage::folder},
            // The suite runs as root, who reads a file without permissions all the same:
            // then the row shows only that nothing is lost.
            {"no permissions", StoreFileDamage::noPermissions},
            {"a link to a device", StoreFileDamage::linkToDevice},
            {"a link to a file elsewhere", StoreFileDamage::linkToFile},
            {"over the size cap", StoreFileDamage::overCap},
            {"empty", StoreFileDamage::empty},
            {"deleted", StoreFileDamage::deleted},
        };
        // Seven kinds of damage in three settings make 21 rows. The fourth pairing is left out, as
        // damaging the preferences file and deleting it as well would be contradictory.
        for (const auto &[name, damage] : damages) {
            QTest::addRow("preferences.json: %s", name) << false << false << damage;
            QTest::addRow("kept-apart.json: %s", name) << true << false << damage;
            QTest::addRow("kept-apart.json: %s, preferences.json deleted", name) << true << true << damage;
        }
    }

    // A preferences file that is missing or anything but a plain file within the cap
    // falls back to the last good copy, whatever the kept-apart file is; a link is never
    // followed, neither to read nor to save, and what it pointed at stays as it was.
    void whateverIsAtTheirPathsTheSettingsComeBack()
    {
        QFETCH(bool, keptApart);
        QFETCH(bool, preferencesDeleted);
        QFETCH(StoreFileDamage, damage);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        const QString apart = dir.filePath(QStringLiteral("kept-apart.json"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.json"));
        const QStringList kept{QStringLiteral("pin")};
        QVERIFY(savePersianLanguageAndPin(path, apart, kept));
        // Both values differ from the saved ones, so a store that read through the link would
        // answer "en" or "0000" instead of "fa" and "1234".
        const QByteArray outside = R"({"language":"en","pin":"0000"})";
        {
            QFile file(elsewhere);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(outside);
        }
        if (preferencesDeleted)
            QVERIFY(QFile::remove(path));
        QVERIFY(damageStoreFile(keptApart ? apart : path, damage, JsonFileKeyValueStore::maxFileBytes, elsewhere));

        {
            JsonFileKeyValueStore store(path);
            store.keepApart(kept, apart);
            QCOMPARE(store.getString(QStringLiteral("language")), std::optional<QString>(QStringLiteral("fa")));
            QCOMPARE(store.getString(QStringLiteral("pin")), std::optional<QString>(QStringLiteral("1234")));
            // A change forces a save, which has to put plain files where the folder, link or
            // oversized file was.
            store.setString(QStringLiteral("pin"), QStringLiteral("5678"));
            QVERIFY(store.flush());
        }
        for (const QString &file : {path, apart}) {
            const QFileInfo info(file);
            // QFileInfo::isFile follows links and is true for a link to a plain file, so the link
            // has to be ruled out separately.
            QVERIFY2(info.isFile() && !info.isSymLink(), qPrintable(file));
        }
        QFile file(elsewhere);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), outside);
        JsonFileKeyValueStore reopened(path);
        QCOMPARE(reopened.loadOutcome(), JsonFileKeyValueStore::LoadOutcome::loaded);
        QCOMPARE(reopened.getString(QStringLiteral("language")), std::optional<QString>(QStringLiteral("fa")));
        QCOMPARE(reopened.getString(QStringLiteral("pin")), std::optional<QString>(QStringLiteral("5678")));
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
        // Only the values are altered and the rest of the document stays, so the digest stored in
        // it still belongs to PIN "1" and no longer matches.
        document.insert(QStringLiteral("values"), QJsonObject{{QStringLiteral("pin"), QStringLiteral("2")}});
        QVERIFY(copy.resize(0));
        copy.write(QJsonDocument(document).toJson());
        // Closing writes out what QFile still buffers, so the next store reads the complete
        // altered file.
        copy.close();
        {
            JsonFileKeyValueStore sound(path);
            sound.keepApart({QStringLiteral("pin")}, apart);
            QCOMPARE(sound.getString(QStringLiteral("pin")), std::optional<QString>(QStringLiteral("1")));
        }
        QVERIFY(QFile::remove(path));
        // The session just ended may have rewritten the copy, so the alteration is put back before
        // the second half relies on it.
        QVERIFY(copy.open(QIODevice::ReadWrite));
        QVERIFY(copy.resize(0));
        copy.write(QJsonDocument(document).toJson());
        copy.close();
        // Without the preferences file the last good copy speaks, not the altered one.
        JsonFileKeyValueStore missing(path);
        missing.keepApart({QStringLiteral("pin")}, apart);
        QCOMPARE(missing.getString(QStringLiteral("pin")), std::optional<QString>(QStringLiteral("1")));
    }

    // A save that cannot replace the file says so and leaves the old file; the change
    // stays and is written with the next one.
    void aFailedSaveIsToldAndMadeAgainWithTheNextChange()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        JsonFileKeyValueStore store(path);
        store.setString(QStringLiteral("pin"), QStringLiteral("old"));
        QVERIFY(store.flush());
        // Nothing can be renamed over a folder that holds something.
        QVERIFY(QFile::remove(path) && QDir(path).mkpath(QStringLiteral("in-the-way")));
        // The spy starts after the first, successful save and before the change whose save is
        // bound to fail, so it counts just what follows.
        QSignalSpy failed(&store, &JsonFileKeyValueStore::writeFailed);
        store.setString(QStringLiteral("pin"), QStringLiteral("new"));
        // Waiting runs the event loop, where the postponed save is tried and fails; flush is not
        // called here.
        QVERIFY(failed.wait());
        QVERIFY(QDir(path).removeRecursively());

        // Only the language changes now, so "new" can reach the file only if the store held on to
        // the PIN from the failed save.
        store.setString(QStringLiteral("language"), QStringLiteral("fa"));
        QVERIFY(store.flush());
        JsonFileKeyValueStore reopened(path);
        QCOMPARE(reopened.getString(QStringLiteral("pin")), std::optional<QString>(QStringLiteral("new")));
        // The later flush succeeded and must not have added a second report.
        QCOMPARE(failed.size(), 1);
    }

    // A kept-apart copy that could not be rewritten at the last changes is older than the
    // last good copy: the preferences file lost, the lock comes back from the newer one.
    void anOlderKeptApartLockNeverReplacesANewerOne()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        const QString apart = dir.filePath(QStringLiteral("kept-apart.json"));
        const QString pin = QStringLiteral("auth.profile_switch_pin_hash");
        const QStringList kept = kidsLockKeys();
        QByteArray older;
        // Two sessions save "old" and then "new", each with its own stamp, so the files end up
        // holding the newer lock.
        for (const QString &hash : {QStringLiteral("old"), QStringLiteral("new")}) {
            JsonFileKeyValueStore store(path);
            store.keepApart(kept, apart, isNewerKidsLock);
            store.setString(pin, hash);
            stampKidsLock(store, QStringLiteral("u1"));
            QVERIFY(store.flush());
            // The bytes are empty only in the first round, so what is kept is the copy holding
            // "old".
            if (older.isEmpty()) {
                QFile copy(apart);
                QVERIFY(copy.open(QIODevice::ReadOnly));
                older = copy.readAll();
            }
        }
        QFile copy(apart);
        // The older bytes go back unaltered, so the copy is sound in itself and only its age
        // speaks against it.
        QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate) && copy.write(older) == older.size());
        copy.close();
        QVERIFY(QFile::remove(path));

        JsonFileKeyValueStore store(path);
        store.keepApart(kept, apart, isNewerKidsLock);
        // With the preferences file gone, the kept-apart file offers "old" and the last good copy
        // "new"; isNewerKidsLock, given to keepApart, is there to settle which one counts.
        QCOMPARE(store.getString(pin), std::optional<QString>(QStringLiteral("new")));
    }
};

// This main sets up a QCoreApplication, so no display is needed but there is an event loop for the
// postponed saves. The .moc include below it is required because the Q_OBJECT class is defined in
// a source file.
QTEST_GUILESS_MAIN(KeyValueStoreTest)
#include "tst_key_value_store.moc"

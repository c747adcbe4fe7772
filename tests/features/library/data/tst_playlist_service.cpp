/*
 * Tests a profile's playlists from the service's methods down to the JSON in a key-value store. A
 * test hydrates a PlaylistService from an in-memory store, edits it, then compares its playlists,
 * its change signals and the stored text. The service follows the active profile through a
 * notifier shared by the test functions. Hydration has to come before edits that should be saved.
 * Two tests load a second service from the same store to show that the saved state reads back
 * equal.
 */
#include "core/data/ActiveProfile.h"
#include "core/storage/KeyValueStore.h"
#include "features/library/data/PlaylistService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <limits>

using namespace zel;

namespace {

// Counts writes as well as storing them, so a test can tell an edit that was skipped from one that
// saved the same text again.
class CountingStore final : public MemoryKeyValueStore {
public:
    void setValue(const QString &key, const QJsonValue &value) override
    {
        ++writes;
        MemoryKeyValueStore::setValue(key, value);
    }
    int writes = 0;
};

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A missing key and unparsable text both give an empty object here, so a test fails on its
// comparison and not inside this helper.
QJsonObject storedState(const KeyValueStore &store, const QString &profileId)
{
    return QJsonDocument::fromJson(store.getString(PlaylistService::keyFor(profileId)).value_or(QString()).toUtf8()).object();
}

QStringList idsOf(const QList<Playlist> &playlists)
{
    QStringList ids;
    for (const Playlist &playlist : playlists)
        ids << playlist.id();
    return ids;
}

// Builds a playlist in its stored form. The itemIds list is present even when empty, as the
// service writes it. Tests use the record both as expected output and as input to be damaged.
QJsonObject record(const QString &id, const QString &name, const QStringList &itemIds = {})
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("itemIds"), QJsonArray::fromStringList(itemIds)}};
}

}

class PlaylistServiceTest : public QObject {
    Q_OBJECT

    ValueNotifier<QString> m_activeProfile{QStringLiteral("p1")};

private slots:
    void init()
    {
        // A test that stops after switching to p2 would otherwise leave that profile active for
        // the next one.
        m_activeProfile.setValue(QStringLiteral("p1"));
        setActiveProfileIdNotifier(&m_activeProfile);
    }
    // Qt Test runs this after a failed test function too, so the global pointer is reset between
    // tests either way.
    void cleanup() { setActiveProfileIdNotifier(nullptr); }

    void newPlaylistsAreNumberedAndNumbersAreNeverReused()
    {
        CountingStore store;
        PlaylistService service;
        service.hydrate(store, QStringLiteral("p1"));
        QCOMPARE(service.create(QStringLiteral(" Road trip ")).id(), QStringLiteral("pl1"));
        QCOMPARE(service.create(QStringLiteral("Gym")).id(), QStringLiteral("pl2"));
        // Deletes the highest number on purpose: counting up from the remaining playlists would
        // give pl2 again, while the stored counter gives pl3.
        service.deletePlaylist(QStringLiteral("pl2"));
        QCOMPARE(service.create(QStringLiteral("Focus")).id(), QStringLiteral("pl3"));

        QCOMPARE(idsOf(service.playlists()), (QStringList{QStringLiteral("pl1"), QStringLiteral("pl3")}));
        // The name is kept as typed, with its surrounding spaces.
        QCOMPARE(service.byId(QStringLiteral("pl1"))->name(), QStringLiteral(" Road trip "));
        QVERIFY(service.byId(QStringLiteral("pl1"))->itemIds().isEmpty());
        QVERIFY(!service.byId(QStringLiteral("pl2")));
        // Three creations and one deletion, one write for each change.
        QCOMPARE(store.writes, 4);
        const QJsonObject stored = storedState(store, QStringLiteral("p1"));
        // The counter holds the number to hand out next: after pl1, pl2 and pl3 it is 4.
        QCOMPARE(stored.value(QStringLiteral("nextId")), QJsonValue(4));
        QCOMPARE(stored.value(QStringLiteral("playlists")),
                 QJsonValue(QJsonArray{record(QStringLiteral("pl1"), QStringLiteral(" Road trip ")),
                                       record(QStringLiteral("pl3"), QStringLiteral("Focus"))}));
    }

    void addItemAppendsOnceAndADuplicateChangesNothing()
    {
        CountingStore store;
        PlaylistService service;
        service.hydrate(store, QStringLiteral("p1"));
        const QString id = service.create(QStringLiteral("Road")).id();
        // The spy starts after the creation and so counts from zero; the store has already been
        // written to, hence the saved count.
        QSignalSpy changes(&service, &ChangeNotifier::changed);
        const int writesBefore = store.writes;

        service.addItem(id, QStringLiteral("mv1"));
        service.addItem(id, QStringLiteral("sg2"));
        QCOMPARE(changes.count(), 2);
        QCOMPARE(store.writes, writesBefore + 2);
        const auto storedBefore = store.getString(PlaylistService::keyFor(QStringLiteral("p1")));

        // An item already in the list and an unknown playlist are both ignored without a signal or
        // a write, so listeners are not woken for nothing.
        service.addItem(id, QStringLiteral("mv1"));
        service.addItem(QStringLiteral("pl9"), QStringLiteral("mv1"));
        QCOMPARE(changes.count(), 2);
        QCOMPARE(store.writes, writesBefore + 2);
        QCOMPARE(store.getString(PlaylistService::keyFor(QStringLiteral("p1"))), storedBefore);
        QCOMPARE(service.byId(id)->itemIds(), (QStringList{QStringLiteral("mv1"), QStringLiteral("sg2")}));
    }

    void removeAndRenameKeepThePlaylistsPlace()
    {
        MemoryKeyValueStore store;
        PlaylistService service;
        service.hydrate(store, QStringLiteral("p1"));
        const QString first = service.create(QStringLiteral("One")).id();
        service.create(QStringLiteral("Two"));
        service.addItem(first, QStringLiteral("mv1"));
        service.addItem(first, QStringLiteral("sg2"));
        QSignalSpy changes(&service, &ChangeNotifier::changed);

        service.removeItem(first, QStringLiteral("mv1"));
        service.removeItem(first, QStringLiteral("absent")); // still notifies and writes
        service.rename(first, QStringLiteral("Uno"));
        service.rename(QStringLiteral("pl9"), QStringLiteral("Nobody"));
        // Two removals and one rename give three signals; renaming the unknown pl9 gives none.
        QCOMPARE(changes.count(), 3);
        // The playlist is still first, ahead of "Two", so an edit replaces it in place and does
        // not move it to the end.
        QCOMPARE(service.playlists().first(), Playlist(first, QStringLiteral("Uno"), {QStringLiteral("sg2")}));
        PlaylistService reloaded;
        reloaded.hydrate(store, QStringLiteral("p1"));
        QCOMPARE(reloaded.playlists(), service.playlists());
    }

    void eachProfileHasItsOwnPlaylists()
    {
        MemoryKeyValueStore store;
        PlaylistService service;
        service.hydrate(store, QStringLiteral("p1"));
        service.create(QStringLiteral("Mine"));
        QSignalSpy changes(&service, &ChangeNotifier::changed);

        // Changing the notifier's value is enough: the service loads the other profile's playlists
        // by itself and signals once.
        m_activeProfile.setValue(QStringLiteral("p2"));
        QCOMPARE(changes.count(), 1);
        QVERIFY(service.playlists().isEmpty());
        // Numbering is separate for each profile, so pl1 exists in both p1 and p2. A playlist id
        // identifies a playlist only together with its profile.
        QCOMPARE(service.create(QStringLiteral("Theirs")).id(), QStringLiteral("pl1"));
        QCOMPARE(storedState(store, QStringLiteral("p2")).value(QStringLiteral("playlists")).toArray().size(), 1);

        m_activeProfile.setValue(QStringLiteral("p1"));
        QCOMPARE(service.playlists().size(), 1);
        QCOMPARE(service.playlists().first().name(), QStringLiteral("Mine"));
    }

    void changesBeforeHydrationStayInMemory()
    {
        MemoryKeyValueStore store;
        PlaylistService service;
        service.create(QStringLiteral("Early"));
        QVERIFY(store.keys().isEmpty());
        // Hydrating replaces what is in memory with what the store holds, here nothing. "Early" is
        // dropped and is not written to the store either.
        service.hydrate(store, QStringLiteral("p1"));
        QVERIFY(service.playlists().isEmpty());
        QVERIFY(store.keys().isEmpty());
    }

    void unreadableStoredDataLoadsWhatItCan_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QString>("nextCreated");

        const QJsonObject good1 = record(QStringLiteral("pl1"), QStringLiteral("A"), {QStringLiteral("mv1")});
        const QJsonObject good3 = record(QStringLiteral("pl3"), QStringLiteral("C"));
        // Puts the damaged entry between two good ones, so a loader that gave up at the first bad
        // entry would lose pl3. An undefined nextId leaves the key out altogether.
        const auto withMiddle = [&](const QJsonValue &middle, const QJsonValue &nextId) {
            QJsonObject state{{QStringLiteral("playlists"), QJsonArray{good1, middle, good3}}};
            if (!nextId.isUndefined())
                state.insert(QStringLiteral("nextId"), nextId);
            return compact(state);
        };
        QJsonObject numericName = record(QStringLiteral("pl2"), QStringLiteral("B"));
        numericName.insert(QStringLiteral("name"), 2);
        QJsonObject itemsNotList = record(QStringLiteral("pl2"), QStringLiteral("B"));
        itemsNotList.insert(QStringLiteral("itemIds"), QStringLiteral("mv1"));
        const QStringList both{QStringLiteral("pl1"), QStringLiteral("pl3")};

        QTest::newRow("not an object") << withMiddle(QStringLiteral("pl2"), 7) << both << "pl7";
        QTest::newRow("name not text") << withMiddle(numericName, 7) << both << "pl7";
        QTest::newRow("item ids not a list") << withMiddle(itemsNotList, 7) << both << "pl7";
        QTest::newRow("not JSON") << "{\"playlists\": [" << QStringList() << "pl1";
        QTest::newRow("not an object at all") << "[1, 2]" << QStringList() << "pl1";
        // The counter is read independently of the list: the playlists are unusable, yet the next
        // id is still pl5.
        QTest::newRow("playlists not a list")
            << compact({{QStringLiteral("playlists"), 1}, {QStringLiteral("nextId"), 5}}) << QStringList() << "pl5";
        // A lost or stale counter never hands out an id that is still in use.
        QTest::newRow("counter missing") << withMiddle(QJsonValue::Null, QJsonValue::Undefined) << both << "pl4";
        // The highest loaded number is 3, so the next one is 3 + 1 = 4, whatever the smaller
        // stored counter says.
        QTest::newRow("counter behind") << withMiddle(QJsonValue::Null, 2) << both << "pl4";
        QTest::newRow("counter not an integer") << withMiddle(QJsonValue::Null, 2.5) << both << "pl4";
        // No further qint64 follows this value, so it cannot serve as a counter and the loaded ids
        // decide: 3 + 1 = 4.
        QTest::newRow("counter at the end of the range")
            << withMiddle(QJsonValue::Null, std::numeric_limits<qint64>::max()) << both << "pl4";
    }
    void unreadableStoredDataLoadsWhatItCan()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, loaded);
        QFETCH(QString, nextCreated);
        MemoryKeyValueStore store;
        store.setString(PlaylistService::keyFor(QStringLiteral("p1")), stored);
        PlaylistService service;
        service.hydrate(store, QStringLiteral("p1"));
        QCOMPARE(idsOf(service.playlists()), loaded);
        // Loading does not write, so damaged text stays in the store as it was until the first
        // change.
        QCOMPARE(store.getString(PlaylistService::keyFor(QStringLiteral("p1"))), std::optional<QString>(stored));

        QCOMPARE(service.create(QStringLiteral("New")).id(), nextCreated);
        // The creation above replaced the damaged text with a readable state, which a fresh
        // service loads without loss.
        PlaylistService reloaded;
        reloaded.hydrate(store, QStringLiteral("p1"));
        QCOMPARE(reloaded.playlists(), service.playlists());
    }

    void demoServiceCanBeReplacedInTests()
    {
        PlaylistService &process = demoPlaylistService();
        PlaylistService own;
        setDemoPlaylistService(&own);
        QCOMPARE(&demoPlaylistService(), &own);
        // Null brings back the instance that was there at the start; comparing addresses shows
        // that no new one was made.
        setDemoPlaylistService(nullptr);
        QCOMPARE(&demoPlaylistService(), &process);
    }
};

QTEST_GUILESS_MAIN(PlaylistServiceTest)
#include "tst_playlist_service.moc"

/*
 * Checks the per-profile id lists behind favourites and the watch list: adding, removing,
 * toggling, the sample seed, and stored values that aren't clean lists of strings. Tests that
 * cover both services get one through a shared base type, chosen by a name that is also the prefix
 * of its storage key. A store that counts writes shows which calls reach storage and which only
 * read.
 */
#include "ScopedCatalogueMode.h"
#include "core/library/FavoritesService.h"
#include "core/library/WatchlistService.h"

#include <QJsonArray>
#include <QTest>

using namespace zel;

namespace {

// Counts each call to the virtual setValue and then lets the in-memory store do the work. The
// expected counts rely on list writes passing through this override once per change.
class CountingStore final : public MemoryKeyValueStore {
public:
    void setValue(const QString &key, const QJsonValue &value) override
    {
        ++writes;
        MemoryKeyValueStore::setValue(key, value);
    }
    int writes = 0;
};

// Any name but watchlist gives favourites. The list works on the caller's store, which must
// outlive it.
std::unique_ptr<ProfileIdList> listOf(const QString &which, KeyValueStore &store)
{
    if (which == QLatin1String("watchlist"))
        return std::make_unique<WatchlistService>(store);
    return std::make_unique<FavoritesService>(store);
}

}

class LocalListsTest : public QObject {
    Q_OBJECT
private slots:
    void addAppendsOnceUnderTheProfilesKey_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("watch list") << QStringLiteral("watchlist");
        QTest::newRow("favourites") << QStringLiteral("favorites");
    }
    void addAppendsOnceUnderTheProfilesKey()
    {
        QFETCH(QString, which);
        CountingStore store;
        auto list = listOf(which, store);
        QVERIFY(list->ids(QStringLiteral("p1")).isEmpty());
        list->add(QStringLiteral("p1"), QStringLiteral("mv1"));
        list->add(QStringLiteral("p1"), QStringLiteral("sr2"));
        list->add(QStringLiteral("p2"), QStringLiteral("pc1"));
        // One write for each add, two for p1 and one for p2; the ids call on the empty list before
        // them wrote nothing.
        QCOMPARE(store.writes, 3);
        list->add(QStringLiteral("p1"), QStringLiteral("mv1")); // already there: no write
        QCOMPARE(store.writes, 3);
        // Reads the store directly to pin the key format, a prefix and the profile id:
        // watchlist.p1 or favorites.p1.
        QCOMPARE(store.getStringList(which + QStringLiteral(".p1")),
                 std::optional<QStringList>({QStringLiteral("mv1"), QStringLiteral("sr2")}));
        QCOMPARE(list->ids(QStringLiteral("p2")), QStringList{QStringLiteral("pc1")});
    }

    // On the sample catalogue an unwritten list is the sample account's seed; the user's
    // first change keeps the seed with it, and a list emptied by hand stays empty.
    void aSampleSeedCountsUntilTheUserChangesTheList_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("seed");
        QTest::newRow("watch list") << QStringLiteral("watchlist") << QStringList{"sr2", "mv1", "pc1"};
        QTest::newRow("favourites") << QStringLiteral("favorites") << QStringList{"sg1", "mv3", "artist:ar1"};
    }
    void aSampleSeedCountsUntilTheUserChangesTheList()
    {
        QFETCH(QString, which);
        QFETCH(QStringList, seed);
        CountingStore store;
        {
            // Sample mode lasts as long as this object, so the inner braces end it before the
            // final check, while the store outside them lives on.
            const test::ScopedSampleCatalogue sampleMode;
            auto list = listOf(which, store);
            QCOMPARE(list->ids(QStringLiteral("p1")), seed);
            QVERIFY(list->contains(QStringLiteral("p1"), seed.first()));
            // Reading the seed through ids and contains doesn't store it.
            QCOMPARE(store.writes, 0);
            list->add(QStringLiteral("p1"), QStringLiteral("mv4"));
            QCOMPARE(list->ids(QStringLiteral("p1")), seed + QStringList{"mv4"});
            list->remove(QStringLiteral("p1"), QStringLiteral("mv4"));
            QCOMPARE(list->ids(QStringLiteral("p1")), seed);
            for (const QString &id : seed)
                list->remove(QStringLiteral("p1"), id);
            QVERIFY(list->ids(QStringLiteral("p1")).isEmpty());
            // A fresh service on the same store sees an empty list and not the seed, so a stored
            // empty list must be told apart from a key that was never written.
            QCOMPARE(listOf(which, store)->ids(QStringLiteral("p1")), QStringList());
        }
        // A service session has no seed.
        QVERIFY(listOf(which, store)->ids(QStringLiteral("p2")).isEmpty());
    }

    void removeTakesTheFirstOccurrenceAndAlwaysWrites_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("present") << QStringList{"mv1", "sr2"} << "mv1" << QStringList{"sr2"};
        QTest::newRow("first of two") << QStringList{"mv1", "sr2", "mv1"} << "mv1" << QStringList{"sr2", "mv1"};
        QTest::newRow("absent") << QStringList{"mv1"} << "pc1" << QStringList{"mv1"};
        // An empty stored column means the key is never written at all, so this row starts from a
        // missing list.
        QTest::newRow("nothing stored") << QStringList{} << "pc1" << QStringList{};
    }
    void removeTakesTheFirstOccurrenceAndAlwaysWrites()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, removed);
        QFETCH(QStringList, left);
        CountingStore store;
        if (!stored.isEmpty())
            store.setStringList(QStringLiteral("watchlist.p1"), stored);
        // The setup above may have written once; resetting makes the 1 expected below count the
        // remove alone.
        store.writes = 0;
        WatchlistService watchlist(store);
        QCOMPARE(watchlist.contains(QStringLiteral("p1"), removed), stored.contains(removed));
        watchlist.remove(QStringLiteral("p1"), removed);
        QCOMPARE(store.writes, 1);
        // When nothing was stored, left is an empty list, not nullopt, so remove must have created
        // the key.
        QCOMPARE(store.getStringList(QStringLiteral("watchlist.p1")), std::optional<QStringList>(left));
    }

    void toggleAndFollowsShareTheLikesList()
    {
        MemoryKeyValueStore store;
        FavoritesService likes(store);
        const QString follow = FavoritesService::followId(QStringLiteral("ar1"));
        QCOMPARE(follow, QStringLiteral("artist:ar1"));
        QVERIFY(FavoritesService::isFollowId(follow));
        QVERIFY(!FavoritesService::isFollowId(QStringLiteral("sg1")));
        // The prefix is what marks a follow, so a bare artist id doesn't count as one.
        QVERIFY(!FavoritesService::isFollowId(QStringLiteral("ar1")));

        // Toggle appends an id that is absent and removes one that is present: sg1, artist:ar1,
        // al2 becomes artist:ar1, al2 on the second toggle of sg1, with the follow untouched.
        likes.toggle(QStringLiteral("p1"), QStringLiteral("sg1"));
        likes.add(QStringLiteral("p1"), follow);
        likes.toggle(QStringLiteral("p1"), QStringLiteral("al2"));
        QCOMPARE(likes.ids(QStringLiteral("p1")), (QStringList{"sg1", "artist:ar1", "al2"}));
        likes.toggle(QStringLiteral("p1"), QStringLiteral("sg1"));
        QCOMPARE(likes.ids(QStringLiteral("p1")), (QStringList{"artist:ar1", "al2"}));
        QVERIFY(likes.ids(QStringLiteral("p2")).isEmpty());
    }

    // The number 7 is dropped when the list is read, and the next add stores the filtered list
    // plus the new id, so the element is then gone from storage too.
    void aBadElementIsSkippedAndWrittenOutOnTheNextAdd()
    {
        MemoryKeyValueStore store;
        store.setValue(QStringLiteral("watchlist.p1"), QJsonArray{QStringLiteral("mv1"), 7, QStringLiteral("sr2")});
        WatchlistService watchlist(store);
        QCOMPARE(watchlist.ids(QStringLiteral("p1")), (QStringList{QStringLiteral("mv1"), QStringLiteral("sr2")}));
        watchlist.add(QStringLiteral("p1"), QStringLiteral("pc1"));
        QCOMPARE(store.value(QStringLiteral("watchlist.p1")),
                 std::optional<QJsonValue>(QJsonArray{QStringLiteral("mv1"), QStringLiteral("sr2"), QStringLiteral("pc1")}));
        // A string where an array belongs reads as an empty list.
        store.setString(QStringLiteral("favorites.p1"), QStringLiteral("not a list"));
        QVERIFY(FavoritesService(store).ids(QStringLiteral("p1")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(LocalListsTest)
#include "tst_local_lists.moc"

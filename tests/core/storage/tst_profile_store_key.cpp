/*
 * Checks that per-profile stores keep accounts apart by the keys they use, and that entries under
 * older keys without an account are moved to the account signed in. SignedIn installs a function
 * that hands out its account field, so a test changes accounts by assigning that field while the
 * same store objects stay in use. The carry-over test compares whole store contents before and
 * after each row. CountingStore adds the number of write calls, since the move has to be a single
 * write.
 */
#include "ScopedPreferences.h"
#include "core/history/WatchHistoryStore.h"
#include "core/library/WatchlistService.h"
#include "core/storage/KeyValueStore.h"
#include "core/storage/ProfileStoreKey.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <chrono>

using namespace zel;
using namespace zel::test;

namespace {

// Counts the writes, to tell one durable write from many.
class CountingStore final : public MemoryKeyValueStore {
public:
    // Counts calls, not entries: a batch in writeMany adds one, however many changes it holds.
    int writes = 0;
    void setValue(const QString &key, const QJsonValue &value) override
    {
        ++writes;
        MemoryKeyValueStore::setValue(key, value);
    }
    void remove(const QString &key) override
    {
        ++writes;
        MemoryKeyValueStore::remove(key);
    }
    void writeMany(const QList<std::pair<QString, QJsonValue>> &changes) override
    {
        ++writes;
        // The base class is called by its qualified name here, because the overrides above would
        // add to the count again for each entry.
        for (const auto &[key, value] : changes) {
            // An undefined value in a batch stands for a removal, so one call can both write the
            // new key and drop the old one.
            if (value.isUndefined())
                MemoryKeyValueStore::remove(key);
            else
                MemoryKeyValueStore::setValue(key, value);
        }
    }
};

// The stores' account for the life of the object, as the auth layer installs it.
struct SignedIn {
    QString account;
    explicit SignedIn(const QString &id) : account(id)
    {
        // The function captures this and reads account at call time, so a later assignment takes
        // effect at once. The object must therefore stay where it was built for as long as the
        // function is installed.
        setProfileStoreAccount([this] { return account; });
    }
    // Takes the function out before account is destroyed, or a later test would call into a dead
    // object.
    ~SignedIn() { setProfileStoreAccount({}); }
};

// History and queue are JSON text inside a string, while the id lists are real JSON arrays. The
// damaged rows below depend on this difference.
const QJsonValue kHistory(QStringLiteral(R"([{"mediaId":"mv1"}])"));
const QJsonValue kQueue(QStringLiteral(R"({"currentId":"mv1"})"));
const QJsonValue kIds(QJsonArray{QStringLiteral("mv1"), QStringLiteral("sr2")});

}

class ProfileStoreKeyTest : public QObject {
    Q_OBJECT
private slots:
    // Two accounts whose profiles share the id p1 each read only their own; a guest's are
    // kept apart from both, and stay readable as the guest's after a sign-in.
    void eachAccountReadsOnlyItsOwn()
    {
        ScopedStores stores;
        SignedIn signedIn(QStringLiteral("u-premium"));
        WatchHistoryStore history(stores.preferences);
        WatchlistService watchlist(stores.preferences);
        history.recordProgress("p1", "mv1", MediaKind::movie, std::chrono::seconds(60), std::chrono::seconds(600));
        watchlist.add("p1", "mv1");
        QCOMPARE(WatchHistoryStore::keyFor("p1"), QStringLiteral("history.u-premium.p1"));

        // The stores were built while u-premium was signed in and are not rebuilt, so these checks
        // also show that the account is not fixed at construction.
        signedIn.account = QStringLiteral("u-free");
        QVERIFY(history.loadAll("p1").isEmpty());
        QVERIFY(!watchlist.contains("p1", "mv1"));
        QVERIFY(loadContinueWatching("p1").isEmpty());

        // An empty account means a guest, whose key has no account part: history.p1 instead of
        // history.u-premium.p1.
        signedIn.account.clear();
        QCOMPARE(WatchHistoryStore::keyFor("p1"), QStringLiteral("history.p1"));
        QVERIFY(history.loadAll("p1").isEmpty());
        // The guest records mv2 under the same profile id, so the reads below can tell the two
        // histories apart: mv1 is the account's, mv2 the guest's.
        history.recordProgress("p1", "mv2", MediaKind::movie, std::chrono::seconds(60), std::chrono::seconds(600));
        signedIn.account = QStringLiteral("u-premium");
        QCOMPARE(history.loadAll("p1").size(), 1);
        QCOMPARE(history.loadAll("p1").first().mediaId, QStringLiteral("mv1"));
        // While this object lives, reads go to the guest's keys although u-premium is still signed
        // in. It is declared after the account's own checks because it would change their result.
        const GuestProfileStores guest;
        QCOMPARE(history.loadAll("p1").first().mediaId, QStringLiteral("mv2"));
    }

    // Stores kept before keys named their account are carried over to the account signed
    // in, once, in one write; a value that does not read stays where it was and the rest
    // still go.
    void oldKeysAreCarriedOverOnce_data()
    {
        QTest::addColumn<QJsonObject>("before");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QJsonObject>("after");

        // The settings.theme entry belongs to no profile and must come through under its own key.
        const QJsonObject old{{"history.p1", kHistory},   {"queue.p1", kQueue},          {"favorites.p1", kIds},
                              {"watchlist.p2", kIds},     {"playlists.p1", kQueue},      {"playlist_remote_ids.p1", kQueue},
                              {"settings.theme", "dark"}};
        QJsonObject carried{{"history.u-7.p1", kHistory},   {"queue.u-7.p1", kQueue},     {"favorites.u-7.p1", kIds},
                            {"watchlist.u-7.p2", kIds},     {"playlists.u-7.p1", kQueue}, {"playlist_remote_ids.u-7.p1", kQueue},
                            {"settings.theme", "dark"},     {"profile_stores.keyed_by_account", true}};
        QTest::newRow("every store") << old << "u-7" << carried;

        QJsonObject damaged = old;
        // Each value has the wrong form for its store: a number and an array where text is
        // expected, and text where a list is expected.
        damaged.insert("history.p2", 42);
        damaged.insert("watchlist.p1", "not a list");
        damaged.insert("queue.p3", QJsonArray{1});
        // The damaged entries keep their old keys, yet the marker is set all the same, so a later
        // start does not try them again.
        QJsonObject carriedPastDamage = carried;
        carriedPastDamage.insert("history.p2", 42);
        carriedPastDamage.insert("watchlist.p1", "not a list");
        carriedPastDamage.insert("queue.p3", QJsonArray{1});
        QTest::newRow("damaged values stay, the rest go") << damaged << "u-7" << carriedPastDamage;

        QJsonObject done = carried;
        // With the marker set, history.p1 is a guest's new entry. Moving it would replace the
        // history already held under history.u-7.p1.
        done.insert("history.p1", kQueue); // written by a guest since
        QTest::newRow("already carried over") << done << "u-7" << done;

        QJsonObject guest = old;
        // Guest keys already have the old form, so the marker is the only change. It also keeps
        // the later run for u-8 from claiming these entries.
        guest.insert("profile_stores.keyed_by_account", true);
        QTest::newRow("nobody signed in: they are the guest's") << old << "" << guest;
    }
    void oldKeysAreCarriedOverOnce()
    {
        QFETCH(QJsonObject, before);
        QFETCH(QString, account);
        QFETCH(QJsonObject, after);
        CountingStore store;
        // Filling the store through the base class leaves writes at 0, so only the carry-over is
        // counted.
        for (auto it = before.begin(); it != before.end(); ++it)
            store.MemoryKeyValueStore::setValue(it.key(), it.value());

        carryProfileStoresOverToAccount(store, account);
        QJsonObject stored;
        for (const QString &key : store.keys())
            stored.insert(key, *store.value(key));
        QCOMPARE(stored, after);
        // The row without an account still expects one write, for the marker alone.
        QCOMPARE(store.writes, before.contains("profile_stores.keyed_by_account") ? 0 : 1);

        // A second start carries nothing again.
        carryProfileStoresOverToAccount(store, QStringLiteral("u-8"));
        // The second run names another account so that a repeated move would show up as u-8 keys.
        // Equal counts, and equal values for every key present, mean that nothing changed.
        QCOMPARE(stored.size(), store.keys().size());
        for (const QString &key : store.keys())
            QCOMPARE(*store.value(key), stored.value(key));
    }
};

QTEST_MAIN(ProfileStoreKeyTest)
#include "tst_profile_store_key.moc"

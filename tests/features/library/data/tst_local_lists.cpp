#include "features/library/data/FavoritesService.h"
#include "features/library/data/WatchlistService.h"

#include <QJsonArray>
#include <QTest>

using namespace zel;

namespace {

class CountingStore final : public MemoryKeyValueStore {
public:
    void setValue(const QString &key, const QJsonValue &value) override
    {
        ++writes;
        MemoryKeyValueStore::setValue(key, value);
    }
    int writes = 0;
};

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
        QCOMPARE(store.writes, 3);
        list->add(QStringLiteral("p1"), QStringLiteral("mv1")); // already there: no write
        QCOMPARE(store.writes, 3);
        QCOMPARE(store.getStringList(which + QStringLiteral(".p1")),
                 std::optional<QStringList>({QStringLiteral("mv1"), QStringLiteral("sr2")}));
        QCOMPARE(list->ids(QStringLiteral("p2")), QStringList{QStringLiteral("pc1")});
    }

    void aBadElementIsSkippedAndWrittenOutOnTheNextAdd()
    {
        MemoryKeyValueStore store;
        store.setValue(QStringLiteral("watchlist.p1"), QJsonArray{QStringLiteral("mv1"), 7, QStringLiteral("sr2")});
        WatchlistService watchlist(store);
        QCOMPARE(watchlist.ids(QStringLiteral("p1")), (QStringList{QStringLiteral("mv1"), QStringLiteral("sr2")}));
        watchlist.add(QStringLiteral("p1"), QStringLiteral("pc1"));
        QCOMPARE(store.value(QStringLiteral("watchlist.p1")),
                 std::optional<QJsonValue>(QJsonArray{QStringLiteral("mv1"), QStringLiteral("sr2"), QStringLiteral("pc1")}));
        store.setString(QStringLiteral("favorites.p1"), QStringLiteral("not a list"));
        QVERIFY(FavoritesService(store).ids(QStringLiteral("p1")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(LocalListsTest)
#include "tst_local_lists.moc"

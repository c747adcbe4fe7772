/*
 * Checks the bounded registry of media items by the order of its ids, which runs from the oldest
 * to the newest registration. Registering an id again replaces the item and moves it to the newest
 * end, while a lookup leaves the order alone. The order is read through byId(), which answers a
 * snapshot, and the last test installs a registry of its own as the process-wide one.
 */
#include "CatalogueFixtures.h"
#include "core/cache/MediaItemRegistry.h"

#include <QTest>

using namespace zel;

namespace {

QString idOf(int n) { return QStringLiteral("item-%1").arg(n); }

QStringList idsOf(const MediaItemRegistry::ItemsById &items)
{
    QStringList ids;
    for (const auto &[id, item] : items)
        ids << id;
    return ids;
}

}

class MediaItemRegistryTest : public QObject {
    Q_OBJECT
private slots:
    // Items 1..513 are registered in order; `again` is registered once more just before 513.
    void evictsTheOldestBeyondCapacity_data()
    {
        // 0 means that no item is registered a second time.
        QTest::addColumn<int>("again");
        QTest::addColumn<bool>("lookUpFirst");
        QTest::addColumn<QString>("evicted");
        QTest::newRow("plain") << 0 << false << idOf(1);
        // Registering item-1 again leaves item-2 as the oldest, so item-513 pushes that one out.
        QTest::newRow("first registered again") << 1 << false << idOf(2);
        QTest::newRow("lookup does not protect") << 0 << true << idOf(1);
    }
    void evictsTheOldestBeyondCapacity()
    {
        QFETCH(int, again);
        QFETCH(bool, lookUpFirst);
        QFETCH(QString, evicted);
        MediaItemRegistry registry;
        for (int n = 1; n <= 512; ++n)
            registry.registerItem(test::minimalItem(idOf(n)));
        if (again)
            registry.registerItem(test::minimalItem(idOf(again)));
        if (lookUpFirst)
            QVERIFY(registry.lookup(idOf(1)));
        registry.registerItem(test::minimalItem(idOf(513)));

        const MediaItemRegistry::ItemsById all = registry.byId();
        QCOMPARE(all.size(), MediaItemRegistry::capacity);
        QVERIFY(!registry.lookup(evicted));
        QVERIFY(registry.lookup(idOf(513)));
        // Of 512 ids, mid(510) leaves the last two: the repeated item just before the newest.
        if (again)
            QCOMPARE(idsOf(all).mid(510), (QStringList{idOf(again), idOf(513)}));
    }

    void registeringAgainReplacesTheItem()
    {
        MediaItemRegistry registry;
        registry.registerAll({test::minimalItem("a"), test::minimalItem("b"), test::minimalItem("c")});
        const MediaItem newer = test::fullItem("a");
        registry.registerItem(newer);
        // The repeated id moves behind b and c and does not appear twice.
        QCOMPARE(idsOf(registry.byId()), (QStringList{"b", "c", "a"}));
        QCOMPARE(registry.lookup("a"), newer);
        QCOMPARE(registry.lookup("zzz"), std::nullopt);
    }

    void byIdIsASnapshot()
    {
        MediaItemRegistry registry;
        registry.registerItem(test::minimalItem("a"));
        const MediaItemRegistry::ItemsById before = registry.byId();
        registry.registerItem(test::minimalItem("b"));
        registry.registerItem(test::fullItem("a"));
        const MediaItemRegistry::ItemsById after = registry.byId();
        // The first snapshot must show neither the new id, nor the replaced item, nor the changed
        // order.
        QCOMPARE(idsOf(before), QStringList{"a"});
        QVERIFY(!before.contains("b"));
        QCOMPARE(*before.find("a"), test::minimalItem("a"));
        QCOMPARE(idsOf(after), (QStringList{"b", "a"}));
        QCOMPARE(*after.find("a"), test::fullItem("a"));
    }

    void processRegistryHasATestSeam()
    {
        MediaItemRegistry installed;
        setMediaItemRegistry(&installed);
        mediaItemRegistry().registerItem(test::minimalItem("seen"));
        QVERIFY(installed.lookup("seen"));
        // Must run before installed goes out of scope, or the process-wide registry would refer to
        // a dead object.
        setMediaItemRegistry(nullptr);
        QVERIFY(&mediaItemRegistry() != &installed);
        QVERIFY(!mediaItemRegistry().lookup("seen"));
    }
};

QTEST_GUILESS_MAIN(MediaItemRegistryTest)
#include "tst_media_item_registry.moc"

/*
 * Checks when a demo catalogue fetch answers at once and when it keeps its caller waiting, on a
 * fake clock so that no test sleeps. Each fetch runs inside a TaskProbe, which tells whether the
 * task has finished at that moment. What a fetch brings in lands in the application-wide cache,
 * and later peeks and fetches are answered from there. That cache is shared state, so every test
 * gets its own.
 */
#include "FakeClock.h"
#include "ManualConnectivity.h"
#include "TaskProbe.h"
#include "core/cache/AppCache.h"
#include "core/data/DemoCatalog.h"
#include "core/data/DemoCatalogRepository.h"

#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

class DemoCatalogRepositoryTest : public QObject {
    Q_OBJECT
private slots:
    // emplace destroys the previous test's cache and builds an empty one, so nothing an earlier
    // test fetched can answer here.
    void init() { setAppCache(&m_cache.emplace()); }
    void cleanup() { setAppCache(nullptr); }

    void homeFeedWaitsOnceThenComesFromTheCache()
    {
        test::FakeClock clock;
        test::ScopedConnectivity connectivity;
        const DemoCatalogRepository repository;
        QVERIFY(!repository.peekHomeFeed());

        test::TaskProbe first(repository.fetchHomeFeed());
        // One millisecond short of the latency must still wait, and the next one ends it.
        clock.advance(DemoCatalogRepository::kLatency - 1ms);
        QVERIFY(!first.finished());
        clock.advance(1ms);
        QVERIFY(first.finished());
        QCOMPARE(*first.value(), demoHomeFeed());
        QCOMPARE(appCache().home().peek(QStringLiteral("home"))->version, 1);

        test::TaskProbe second(repository.fetchHomeFeed());
        QVERIFY(second.finished());
        QCOMPARE(repository.peekHomeFeed(), std::optional(demoHomeFeed()));

        test::TaskProbe forced(repository.fetchHomeFeed(true));
        QVERIFY(!forced.finished());
        clock.advance(DemoCatalogRepository::kLatency);
        QVERIFY(forced.finished());
    }

    void aFetchAskedWhileOneWaitsSharesIt()
    {
        test::FakeClock clock;
        test::ScopedConnectivity connectivity;
        const DemoCatalogRepository repository;
        test::TaskProbe prefetch(repository.fetchHomeFeed());
        clock.advance(DemoCatalogRepository::kLatency / 2);
        test::TaskProbe home(repository.fetchHomeFeed());
        QVERIFY(!home.finished());
        // Integer division may round the first half down, so the remainder is computed to make
        // both steps add up to exactly kLatency.
        clock.advance(DemoCatalogRepository::kLatency - DemoCatalogRepository::kLatency / 2);
        QVERIFY(prefetch.finished());
        QVERIFY(home.finished());
        QCOMPARE(*home.value(), demoHomeFeed());
    }

    void offlineAnswersFromTheCacheOrMisses()
    {
        test::FakeClock clock;
        test::ScopedConnectivity connectivity(false);
        const DemoCatalogRepository repository;
        test::TaskProbe miss(repository.fetchHomeFeed());
        QVERIFY(miss.finished());
        QCOMPARE(miss.error(), QStringLiteral("OfflineMiss: content is not available offline"));

        // Filled by hand, as the offline fetch above stored nothing.
        appCache().home().put(QStringLiteral("home"), demoHomeFeed(), 1);
        test::TaskProbe forced(repository.fetchHomeFeed(true)); // offline: a forced refresh still answers the cache
        QVERIFY(forced.finished());
        QCOMPARE(*forced.value(), demoHomeFeed());
    }

private:
    std::optional<AppCache> m_cache;
};

QTEST_GUILESS_MAIN(DemoCatalogRepositoryTest)
#include "tst_demo_catalog_repository.moc"

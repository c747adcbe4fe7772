/*
 * Checks how the home feed kept in the cache is refreshed in the background. Each test builds its
 * own fixture, stores an entry with a chosen version, starts revalidation and then moves the fake
 * clock, which is what lets the one-second fetch finish. A fetched feed either replaces a cached
 * one of the same version silently or is held as pending until it is applied. The tests tell these
 * apart by the cached section id, the pending state and the number of change signals.
 */
#include "base/AppException.h"
#include "CatalogueFixtures.h"
#include "core/sync/SyncService.h"
#include "FakeClock.h"
#include "ManualConnectivity.h"
#include "TaskProbe.h"

#include <QSignalSpy>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

using Run = test::TaskProbe<void>;

HomeFeed feedWith(const QString &sectionId)
{
    return HomeFeed({}, {MediaSection(sectionId, QStringLiteral("Rail"), {test::minimalItem(QStringLiteral("a"))})}, {}, {}, {});
}

// The service over its own caches, catalogue and connectivity; fetches take a second.
struct Fixture {
    test::FakeClock clock;
    AppCache cache;
    MutableRemoteCatalog remote;
    test::ScopedConnectivity connectivity;
    int fetches = 0;
    bool failNext = false;
    // Declared last because it is built from the members above; it is also destroyed first, before
    // the cache and catalogue it works on.
    SyncService sync{cache, remote, connectivity.status, [this]() -> QCoro::Task<HomeFeed> {
                         ++fetches;
                         co_await delay(1s);
                         // The flag is read after the delay and cleared in the same step, so
                         // exactly one fetch fails, a second after it began, and the next one
                         // succeeds.
                         if (std::exchange(failNext, false))
                             throw AppException(QStringLiteral("fetch failed"));
                         co_return feedWith(QStringLiteral("fetched"));
                     }};

    std::optional<CacheEntry<std::any>> home() { return cache.home().peek(SyncService::kHomeKey); }
    // An entry holding a HomeFeed must be in the cache; the optional is not checked here.
    QString homeSection() { return std::any_cast<const HomeFeed &>(home()->value).sections()[0].id(); }
};

}

class SyncServiceTest : public QObject {
    Q_OBJECT
private slots:
    void nothingToRevalidate()
    {
        Fixture f;
        Run noEntry(f.sync.revalidateHomeFeed());
        // The clock has not moved, so a finished task means that no fetch was awaited.
        QVERIFY(noEntry.finished());
        f.cache.home().put(SyncService::kHomeKey, feedWith(QStringLiteral("cached")), f.remote.version());
        Run fresh(f.sync.revalidateHomeFeed());
        QVERIFY(fresh.finished());
        // The same age leads to a fetch in the next test, so being offline is what stops it here.
        f.clock.advance(6min);
        f.connectivity.setOnline(false);
        Run offline(f.sync.revalidateHomeFeed());
        QVERIFY(offline.finished());
        QCOMPARE(f.fetches, 0);
    }

    void staleFeedOfTheCurrentVersionIsRefreshedSilently()
    {
        Fixture f;
        f.cache.home().put(SyncService::kHomeKey, feedWith(QStringLiteral("cached")), f.remote.version());
        f.clock.advance(6min);
        QSignalSpy changed(&f.sync, &ChangeNotifier::changed);
        Run run(f.sync.revalidateHomeFeed());
        Run overlapping(f.sync.revalidateHomeFeed()); // collapses into the running one
        QVERIFY(overlapping.finished());
        f.clock.advance(1s);
        QVERIFY(run.finished());
        QCOMPARE(f.fetches, 1);
        QCOMPARE(f.homeSection(), QStringLiteral("fetched"));
        // The entry is stamped when the fetch ends, 6 minutes and 1 second after the first put, so
        // its age starts again from zero.
        QCOMPARE(f.home()->savedAt, f.clock.now());
        QCOMPARE(f.home()->version, f.remote.version());
        QVERIFY(!f.sync.pendingFeed());
        QCOMPARE(changed.size(), 0);
    }

    void feedOfAnotherVersionWaitsUntilApplied()
    {
        Fixture f;
        // Version 0 differs from the catalogue's 1, which is enough to fetch although the entry
        // has just been saved.
        f.cache.home().put(SyncService::kHomeKey, feedWith(QStringLiteral("cached")), 0);
        QSignalSpy changed(&f.sync, &ChangeNotifier::changed);
        Run run(f.sync.revalidateHomeFeed()); // fresh, but of an older version
        f.clock.advance(1s);
        QVERIFY(run.finished());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f.sync.pendingVersion(), 1);
        QCOMPARE(f.homeSection(), QStringLiteral("cached"));

        // Applying moves the pending feed into the cache and signals once more; the second call
        // below finds nothing pending and changes neither count.
        f.sync.applyPending();
        QCOMPARE(changed.size(), 2);
        QCOMPARE(f.homeSection(), QStringLiteral("fetched"));
        QCOMPARE(f.home()->version, 1);
        QCOMPARE(f.sync.appliedCount(), 1);
        QVERIFY(!f.sync.pendingFeed());
        f.sync.applyPending();
        QCOMPARE(f.sync.appliedCount(), 1);
        QCOMPARE(changed.size(), 2);
    }

    void aFailingFetchReachesTheCallerAndFreesTheService()
    {
        Fixture f;
        f.cache.home().put(SyncService::kHomeKey, feedWith(QStringLiteral("cached")), 0);
        f.failNext = true;
        Run failed(f.sync.revalidateHomeFeed());
        f.clock.advance(1s);
        QCOMPARE(failed.error(), QStringLiteral("fetch failed"));
        // This starts a second fetch only if the failed run no longer counts as running; otherwise
        // it would collapse into it and the count would stay at 1.
        Run retried(f.sync.revalidateHomeFeed());
        f.clock.advance(1s);
        QVERIFY(retried.finished());
        QCOMPARE(f.fetches, 2);
        QVERIFY(f.sync.pendingFeed());
    }
};

QTEST_GUILESS_MAIN(SyncServiceTest)
#include "tst_sync_service.moc"

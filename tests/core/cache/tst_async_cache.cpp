/*
 * Drives the asynchronous cache by hand: a test starts reads, moves a fake clock, then checks what
 * the callers received and what the cache holds. A get() runs at once up to its first suspension,
 * so its probe is either finished already or waits until clock.advance() lets the loader end.
 * Loaders count their starts, which tells shared, skipped and repeated loads apart. The clock is
 * created before any cache and is not passed to it, yet delays and save times follow it.
 */
#include "base/AppException.h"
#include "core/cache/AppCache.h"
#include "core/cache/AsyncCache.h"
#include "FakeClock.h"
#include "TaskProbe.h"

#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

using StringCache = AsyncCache<QString>;

constexpr std::chrono::milliseconds kLoadTime = 1s;

// Loaders that take kLoadTime on the clock; runs counts how many were started.
struct Loads {
    int runs = 0;

    StringCache::Loader answer(QString value)
    {
        // The body reads its captures again after the delay, so both the Loads object and the
        // lambda must outlive the running load.
        return [this, value]() -> QCoro::Task<QString> {
            // Counted before the first suspension, so a started load shows in runs without moving
            // the clock.
            ++runs;
            co_await delay(kLoadTime);
            co_return value;
        };
    }

    StringCache::Loader fail(QString text)
    {
        return [this, text]() -> QCoro::Task<QString> {
            ++runs;
            co_await delay(kLoadTime);
            throw AppException(text);
        };
    }
};

AppCache::Cache::Loader neverCalled()
{
    return []() -> QCoro::Task<std::any> {
        qFatal("a cache hit ran its loader");
        // Not reached after qFatal, but a co_ keyword in the body is what makes the lambda a
        // coroutine.
        co_return std::any();
    };
}

QStringList keysOf(const AppCache::Cache::Entries &entries)
{
    QStringList keys;
    for (const auto &[key, entry] : entries)
        keys << key;
    return keys;
}

}

class AsyncCacheTest : public QObject {
    Q_OBJECT
private slots:
    void concurrentMissesShareOneLoad()
    {
        test::FakeClock clock;
        StringCache cache(8);
        Loads loads;
        test::TaskProbe first(cache.get("k", loads.answer("v1")));
        test::TaskProbe second(cache.get("k", loads.answer("v2")));
        // The second get joined the load of the first, so its own loader did not start and both
        // callers receive v1.
        QCOMPARE(loads.runs, 1);
        QVERIFY(!first.finished());
        QVERIFY(!cache.peek("k"));

        clock.advance(kLoadTime);
        QCOMPARE(first.value(), "v1");
        QCOMPARE(second.value(), "v1");
        QCOMPARE(cache.peek("k")->value, "v1");
        QCOMPARE(cache.peek("k")->savedAt, clock.now());
        QCOMPARE(cache.peek("k")->version, 0);
    }

    void staleReadAnswersAtOnceAndRevalidatesOnce()
    {
        test::FakeClock clock;
        StringCache cache(8);
        Loads loads;
        cache.put("k", "old");
        const QDateTime firstSave = clock.now();
        // Six minutes is past the five-minute freshness limit, so the next read finds the entry
        // stale.
        clock.advance(6min);

        test::TaskProbe first(cache.get("k", loads.answer("new")));
        test::TaskProbe second(cache.get("k", loads.answer("newer")));
        QCOMPARE(first.value(), "old");
        QCOMPARE(second.value(), "old");
        QCOMPARE(loads.runs, 1);
        // The old save time stays until the reload ends, so the entry was still stale for the
        // second read; it started no load because one was already running.
        QCOMPARE(cache.peek("k")->savedAt, firstSave);

        clock.advance(kLoadTime);
        QCOMPARE(cache.peek("k")->value, "new");
        QCOMPARE(cache.peek("k")->savedAt, clock.now());
        test::TaskProbe fresh(cache.get("k", loads.answer("unused")));
        QCOMPARE(fresh.value(), "new");
        QCOMPARE(loads.runs, 1);
    }

    void freshnessEndsAtFiveMinutes_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("just saved") << qint64(0) << true;
        QTest::newRow("a moment before five minutes") << qint64(299'999) << true;
        QTest::newRow("exactly five minutes") << qint64(300'000) << false;
        // A negative age puts the save time one hour ahead of the clock, and such an entry counts
        // as fresh.
        QTest::newRow("saved in the future") << qint64(-3'600'000) << true;
    }
    void freshnessEndsAtFiveMinutes()
    {
        QFETCH(qint64, ageMs);
        QFETCH(bool, fresh);
        test::FakeClock clock;
        StringCache cache(8);
        Loads loads;
        cache.restore("k", "kept", clock.now().addMSecs(-ageMs), 3);
        QCOMPARE(cache.isFresh("k"), fresh);
        test::TaskProbe read(cache.get("k", loads.answer("reloaded")));
        QCOMPARE(read.value(), "kept");
        // Both cases answer the kept value at once; the age shows only in whether a reload was
        // started.
        QCOMPARE(loads.runs, fresh ? 0 : 1);
        QVERIFY(!cache.isFresh("missing"));
    }

    // A forced read passes over even a fresh entry and finishes only with the loader, so the
    // caller gets the new value.
    void forceRefreshWaitsForTheLoader()
    {
        test::FakeClock clock;
        StringCache cache(8);
        Loads loads;
        cache.put("k", "old");
        test::TaskProbe forced(cache.get("k", loads.answer("new"), true));
        QVERIFY(!forced.finished());
        clock.advance(kLoadTime);
        QCOMPARE(forced.value(), "new");
        QCOMPARE(cache.peek("k")->value, "new");
    }

    // The reader already has the old value when the load fails, so the error does not reach it,
    // and the entry keeps its value, save time and version.
    void failedBackgroundRefreshKeepsTheOldEntry()
    {
        test::FakeClock clock;
        StringCache cache(8);
        Loads loads;
        cache.put("k", "old", 2);
        const QDateTime firstSave = clock.now();
        clock.advance(6min);
        test::TaskProbe stale(cache.get("k", loads.fail("offline")));
        QCOMPARE(stale.value(), "old");
        clock.advance(kLoadTime);
        QCOMPARE(cache.peek("k")->value, "old");
        QCOMPARE(cache.peek("k")->savedAt, firstSave);
        QCOMPARE(cache.peek("k")->version, 2);

        // The failed load is over: the next stale read tries again.
        test::TaskProbe retry(cache.get("k", loads.answer("new")));
        QCOMPARE(loads.runs, 2);
    }

    void failedLoadOfAMissingKeyReachesTheCaller()
    {
        test::FakeClock clock;
        StringCache cache(8);
        Loads loads;
        test::TaskProbe failed(cache.get("k", loads.fail("offline")));
        clock.advance(kLoadTime);
        QCOMPARE(failed.error(), "offline");
        QVERIFY(!cache.peek("k"));

        // A loader that throws before it ever suspends fails the same way.
        test::TaskProbe thrown(
            cache.get("k", []() -> QCoro::Task<QString> { throw AppException(QStringLiteral("bad key")); }));
        QCOMPARE(thrown.error(), "bad key");
        QCOMPARE(cache.entries().size(), 0);
    }

    // The load ends inside get() itself. Were it still noted as running afterwards, the forced
    // read would join it and answer v1 in place of v2.
    void loaderThatAnswersAtOnceIsStoredAndNotLeftInFlight()
    {
        test::FakeClock clock;
        StringCache cache(8);
        int runs = 0;
        auto immediate = [&runs]() -> QCoro::Task<QString> {
            ++runs;
            co_return QStringLiteral("v%1").arg(runs);
        };
        test::TaskProbe first(cache.get("k", immediate));
        QCOMPARE(first.value(), "v1");
        QCOMPARE(cache.peek("k")->value, "v1");
        test::TaskProbe forced(cache.get("k", immediate, true));
        QCOMPARE(forced.value(), "v2");
        QCOMPARE(cache.peek("k")->value, "v2");
    }

    void leastRecentlyUsedIsEvicted_data()
    {
        QTest::addColumn<QString>("touch");
        QTest::addColumn<QStringList>("keptOldestFirst");
        QTest::newRow("no reads") << QString() << QStringList{"k2", "k3", "k4", "k5"};
        // A hit moves k1 to the newest end, giving k2, k3, k4, k1; storing k5 then evicts k2.
        QTest::newRow("hit on the oldest") << "get" << QStringList{"k3", "k4", "k1", "k5"};
        QTest::newRow("peek does not count") << "peek" << QStringList{"k2", "k3", "k4", "k5"};
        QTest::newRow("put again refreshes") << "put" << QStringList{"k3", "k4", "k1", "k5"};
    }
    void leastRecentlyUsedIsEvicted()
    {
        QFETCH(QString, touch);
        QFETCH(QStringList, keptOldestFirst);
        test::FakeClock clock;
        // The home cache is used because four entries fill it, so the fifth key forces one
        // eviction.
        AppCache caches;
        AppCache::Cache &home = caches.home();
        for (const char *key : {"k1", "k2", "k3", "k4"})
            home.put(key, QString::fromLatin1(key));
        if (touch == "get")
            test::TaskProbe hit(home.get("k1", neverCalled()));
        else if (touch == "peek")
            QVERIFY(home.peek("k1"));
        else if (touch == "put")
            home.put("k1", QStringLiteral("again"));
        home.put("k5", QStringLiteral("k5"));
        QCOMPARE(keysOf(home.entries()), keptOldestFirst);
    }

    void appCacheSizesAndProfileSwitch()
    {
        test::FakeClock clock;
        AppCache caches;
        QCOMPARE(caches.home().maxEntries(), 4);
        QCOMPARE(caches.details().maxEntries(), 64);
        QCOMPARE(caches.explore().maxEntries(), 32);
        caches.home().put("home", 1);
        caches.details().put("movie:1", 2);
        caches.explore().put("rails#new", 3);
        // Only the home cache is emptied; details and explore keep their entries across profiles.
        caches.onProfileSwitch();
        QVERIFY(!caches.home().peek("home"));
        QVERIFY(caches.details().peek("movie:1"));
        QVERIFY(caches.explore().peek("rails#new"));

        setAppCache(&caches);
        QCOMPARE(&appCache(), &caches);
        setAppCache(nullptr);
        // With nothing installed, appCache() falls back to another instance and answers the same
        // one on repeated calls.
        QVERIFY(&appCache() != &caches);
        QCOMPARE(&appCache(), &appCache());
    }

    // The first load runs from 0 to 1 s and the second from 0.5 to 1.5 s, with the clear at 0 s.
    // At 1 s the first caller still gets its value, but storing it would bring back cleared data,
    // so the entry appears only at 1.5 s, from the second load.
    void loadFinishingAfterClearIsReturnedButNotStored()
    {
        test::FakeClock clock;
        StringCache cache(8);
        Loads loads;
        test::TaskProbe caller(cache.get("k", loads.answer("loaded")));
        cache.put("k", "put");
        cache.clear();
        QVERIFY(!cache.peek("k"));
        clock.advance(kLoadTime / 2);
        // The forgotten load is not shared with readers after the clear.
        test::TaskProbe later(cache.get("k", loads.answer("after clear")));
        QCOMPARE(loads.runs, 2);

        clock.advance(kLoadTime / 2);
        QCOMPARE(caller.value(), "loaded");
        QVERIFY(!cache.peek("k"));
        clock.advance(kLoadTime / 2);
        QCOMPARE(later.value(), "after clear");
        QCOMPARE(cache.peek("k")->value, "after clear");
    }

    void loadFinishingAfterTheCacheIsGoneIsHarmless()
    {
        test::FakeClock clock;
        Loads loads;
        auto cache = std::make_unique<StringCache>(8);
        test::TaskProbe caller(cache->get("k", loads.answer("late")));
        // Destroys the cache while its load is suspended; the load must still finish for its
        // caller without touching the freed cache.
        cache.reset();
        clock.advance(kLoadTime);
        QCOMPARE(caller.value(), "late");
    }

    // A put and a finished load both reach the listener. A restore is silent, so entries read back
    // from storage are not reported as new.
    void putListenerHearsPutsOnly()
    {
        test::FakeClock clock;
        StringCache cache(2);
        Loads loads;
        QList<std::pair<QString, int>> heard;
        cache.setPutListener([&](const QString &key, const CacheEntry<QString> &entry) {
            // The save time must already be set when the listener runs.
            QCOMPARE(entry.savedAt, clock.now());
            heard.append({key + "=" + entry.value, entry.version});
        });
        cache.put("a", "1", 7);
        cache.restore("b", "2", clock.now());
        test::TaskProbe load(cache.get("c", loads.answer("3")));
        clock.advance(kLoadTime); // stores c, evicting a: evictions are not reported
        // The parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(heard, (QList<std::pair<QString, int>>{{"a=1", 7}, {"c=3", 0}}));
    }

    void entriesAreACopy()
    {
        test::FakeClock clock;
        StringCache cache(8);
        cache.put("a", "1");
        const StringCache::Entries before = cache.entries();
        cache.put("b", "2");
        QCOMPARE(before.size(), 1);
        QCOMPARE(cache.entries().size(), 2);
        QCOMPARE(before.find("a")->value, "1");
    }
};

QTEST_GUILESS_MAIN(AsyncCacheTest)
#include "tst_async_cache.moc"

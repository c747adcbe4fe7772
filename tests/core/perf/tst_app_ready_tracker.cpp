/*
 * Measures the time from the launch mark to the first frame after the first content, using a fake
 * clock so the result is exact. A sample needs both marks, a launch that stays on the home page
 * and an attached logger, and the cases remove these one at a time. The last case checks
 * separately how a build's first launch is recognized through a stored build string.
 */
#include "app/routing/AppRouter.h"
#include "core/focus/FrameScheduler.h"
#include "core/perf/AppReadyTracker.h"
#include "core/storage/KeyValueStore.h"
#include "FakeClock.h"

#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// A tracker over in-memory preferences and the real route table, on the fake clock.
struct TrackerFixture {
    // Declared first so that the fake clock is in place before the router and tracker are built
    // and outlives them both.
    test::FakeClock clock;
    MemoryKeyValueStore preferences;
    std::unique_ptr<Router> router = createAppRouter();
    AppReadyTracker tracker{[this]() -> KeyValueStore & { return preferences; }};
    QList<AppReadySample> samples;

    void logTo() { tracker.attach([this](const AppReadySample &sample) { samples << sample; }); }
    void watch() { tracker.watchLocation(*router, [this] { return router->location(); }); }
    // Advancing the clock makes the frame due; processing events then delivers whatever is queued
    // on the event loop.
    void drawNextFrame()
    {
        clock.advance(FrameScheduler::frameInterval);
        QCoreApplication::processEvents();
    }
};

}

class AppReadyTrackerTest : public QObject {
    Q_OBJECT
private slots:
    void measuresAHomeLaunchAfterTheNextFrame()
    {
        TrackerFixture f;
        f.logTo();
        f.tracker.markLaunch();
        f.watch();
        f.clock.advance(1200ms);
        f.tracker.markFirstContent();
        // Content alone gives no sample, because the measurement ends with the next frame.
        QVERIFY(f.samples.isEmpty());
        f.drawNextFrame();
        QCOMPARE(f.samples.size(), 1);
        // 1200 ms up to the content plus one frame interval of 16 ms.
        QCOMPARE(f.samples.first().elapsed, 1216ms);
        // The fixture's store starts empty, so no earlier launch of this build is on record.
        QVERIFY(f.samples.first().cold);
        QCOMPARE(f.samples.first().toString(), QStringLiteral("AppReadySample(1216 ms, cold: true)"));

        // Only the first content counts; marking it again does not produce a second sample.
        f.tracker.markFirstContent();
        f.drawNextFrame();
        QCOMPARE(f.samples.size(), 1);
    }

    void launchesAwayFromHomeGiveNoSample_data()
    {
        QTest::addColumn<QString>("firstLocation");
        QTest::addColumn<QString>("laterLocation");
        // Already away from home when watching begins, whereas the next row starts at home and
        // leaves before the content arrives.
        QTest::newRow("deep link") << "/movie/m1" << "";
        QTest::newRow("search before the content") << "/" << "/explore";
    }

    void launchesAwayFromHomeGiveNoSample()
    {
        QFETCH(QString, firstLocation);
        QFETCH(QString, laterLocation);
        TrackerFixture f;
        f.logTo();
        f.tracker.markLaunch();
        // Must come before watch(), so that the tracker sees this as the launch location and not
        // as a later move.
        f.router->go(firstLocation);
        f.watch();
        if (!laterLocation.isEmpty())
            f.router->go(laterLocation);
        f.tracker.markFirstContent();
        f.drawNextFrame();
        QVERIFY(f.samples.isEmpty());
        QVERIFY(f.tracker.disqualified());
    }

    void aSampleWaitsForTheLogger()
    {
        TrackerFixture f;
        f.tracker.markLaunch();
        f.tracker.markFirstContent();
        f.drawNextFrame();
        QVERIFY(f.samples.isEmpty());
        // The finished sample was held back and is handed over as soon as a logger is attached.
        // Attaching once more does not deliver it again.
        f.logTo();
        QCOMPARE(f.samples.size(), 1);
        f.logTo();
        QCOMPARE(f.samples.size(), 1);
    }

    void noLaunchMarkNoSample()
    {
        TrackerFixture f;
        f.logTo();
        // Without a launch mark there is no starting time to measure from.
        f.tracker.markFirstContent();
        f.drawNextFrame();
        QVERIFY(f.samples.isEmpty());
    }

    void onlyTheFirstLaunchOfABuildIsCold()
    {
        MemoryKeyValueStore preferences;
        QVERIFY(firstLaunchOfBuild(preferences, QStringLiteral("1.0.0+7")));
        QVERIFY(!firstLaunchOfBuild(preferences, QStringLiteral("1.0.0+7")));
        // Any different build string counts as new and replaces the stored one, so the store
        // remembers just the latest build.
        QVERIFY(firstLaunchOfBuild(preferences, QStringLiteral("1.0.1+8")));
        QCOMPARE(preferences.getString(QStringLiteral("perf.app_ready_build")), QStringLiteral("1.0.1+8"));
        // Without an argument a default build string is used. It differs from the stored 1.0.1+8,
        // so the first call gives true and the second false.
        QVERIFY(firstLaunchOfBuild(preferences));
        QVERIFY(!firstLaunchOfBuild(preferences));
    }
};

QTEST_MAIN(AppReadyTrackerTest)
#include "tst_app_ready_tracker.moc"

/*
 * Steps the simulated engine through a fake clock, so playback that would last seconds is checked
 * at once and to the microsecond. Each test builds the clock before the engine, so the clock also
 * outlives it. The tests then load a source of a chosen length, play, pause or seek, and advance
 * the clock, reading the position and the number of active timers.
 */
#include "FakeClock.h"
#include "core/playback/engine/SimulatedEngine.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using Duration = PlaybackEngine::Duration;

class SimulatedEngineTest : public QObject {
    Q_OBJECT
private slots:
    void tickAdvancesByTheSpeed_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<qint64>("stepUs");
        QTest::newRow("normal") << 1.0 << qint64(250000);
        QTest::newRow("double") << 2.0 << qint64(500000);
        // One third of 250000 microseconds is 83333.33, so this row settles how a step that is no
        // whole number is rounded.
        QTest::newRow("rounded to microseconds") << 1.0 / 3.0 << qint64(83333);
    }
    void tickAdvancesByTheSpeed()
    {
        QFETCH(double, speed);
        QFETCH(qint64, stepUs);
        test::FakeClock clock;
        SimulatedEngine engine;
        engine.setSpeed(speed);
        QCoro::waitFor(engine.load(source(60s), 10s));
        QCoro::waitFor(engine.play());
        // The tick comes every 250 ms: at 249 ms nothing has moved, and the next millisecond
        // brings the whole step.
        clock.advance(249ms);
        QCOMPARE(engine.positionListenable().value(), Duration(10s));
        clock.advance(1ms);
        QCOMPARE(engine.positionListenable().value(), Duration(10s) + Duration(stepUs));
        clock.advance(250ms);
        // Each step is rounded by itself: twice 83333 gives 166666, where rounding the total of
        // 166666.67 would give 166667.
        QCOMPARE(engine.positionListenable().value(), Duration(10s) + 2 * Duration(stepUs));
    }

    void reachingTheEndCompletesOnceAndStops()
    {
        test::FakeClock clock;
        SimulatedEngine engine;
        QSignalSpy completed(&engine, &PlaybackEngine::completedStream);
        QCoro::waitFor(engine.load(source(10s), 9900ms));
        QCoro::waitFor(engine.play());
        clock.advance(250ms);
        // 9.9 s plus a 250 ms step would be 10.15 s, so the position is held at the duration.
        QCOMPARE(engine.positionListenable().value(), Duration(10s));
        QCOMPARE(completed.count(), 1);
        clock.advance(2s);
        QCOMPARE(completed.count(), 1);
        QCOMPARE(clock.activeTimers(), 0);
    }

    void playWithoutDurationDoesNothing()
    {
        test::FakeClock clock;
        SimulatedEngine engine;
        QCoro::waitFor(engine.play());
        QCOMPARE(clock.activeTimers(), 0);
        // The earlier play() still stands here, yet a source of zero length starts no timer.
        QCoro::waitFor(engine.load(source(Duration::zero()), 5s));
        QCOMPARE(engine.positionListenable().value(), Duration::zero()); // clamped to the zero duration
        QCOMPARE(clock.activeTimers(), 0);
    }

    // It plays exactly while its timer runs; pause and a paused load remove the timer.
    void timerLivesOnlyWhilePlaying()
    {
        test::FakeClock clock;
        SimulatedEngine engine;
        QCoro::waitFor(engine.load(source(60s), Duration::zero()));
        QCOMPARE(clock.activeTimers(), 0);
        QCoro::waitFor(engine.play());
        QCOMPARE(clock.activeTimers(), 1);
        QCoro::waitFor(engine.load(source(30s), 5s)); // still wanted playing: one fresh timer
        QCOMPARE(clock.activeTimers(), 1);
        clock.advance(250ms);
        // Were the first load's timer still running as well, the same 250 ms would move the
        // position twice, to 5.5 s.
        QCOMPARE(engine.positionListenable().value(), Duration(5250ms));
        QCoro::waitFor(engine.pause());
        QCOMPARE(clock.activeTimers(), 0);
        clock.advance(1s);
        QCOMPARE(engine.positionListenable().value(), Duration(5250ms));
    }

    void loadAndSeekClampToTheDuration()
    {
        test::FakeClock clock;
        SimulatedEngine engine;
        QCoro::waitFor(engine.load(source(10s), 12s));
        QCOMPARE(engine.positionListenable().value(), Duration(10s));
        QCoro::waitFor(engine.seek(-1s));
        QCOMPARE(engine.positionListenable().value(), Duration::zero());
        QCoro::waitFor(engine.seek(4s));
        QCOMPARE(engine.positionListenable().value(), Duration(4s));
        QCOMPARE(engine.bufferingListenable().value(), false);
    }

private:
    static MediaSource source(Duration duration)
    {
        return MediaSource(QUrl(QStringLiteral("https://media.example/a.mp3")), std::nullopt, duration);
    }
};

QTEST_GUILESS_MAIN(SimulatedEngineTest)
#include "tst_simulated_engine.moc"

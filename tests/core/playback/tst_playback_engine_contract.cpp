// test-needs: mpv
// The behaviour both engines share, one test body run against each: the simulated
// engine on the fake clock, libmpv on real time with short generated media.
#include "FakeClock.h"
#include "HeadlessMpv.h"
#include "MediaFixtures.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/playback/engine/SimulatedEngine.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace zel;
using namespace std::chrono_literals;
using Duration = PlaybackEngine::Duration;

namespace {

enum class EngineKind { simulated, mpv };

// One engine plus the way time passes for it.
class Harness {
public:
    virtual ~Harness() = default;
    virtual PlaybackEngine &engine() = 0;
    // Runs time until the condition holds; false when the limit passed first.
    virtual bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit) = 0;
    // True once the engine shows that nothing moves the position on: the simulated one
    // after the span has passed on its clock, libmpv when it reports itself paused or at
    // the end.
    virtual bool holdsStill(std::chrono::milliseconds span) = 0;
    // How far a reported position may be from the exact one.
    virtual Duration tolerance() const = 0;
};

class SimulatedHarness final : public Harness {
public:
    PlaybackEngine &engine() override { return m_engine; }
    bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit) override
    {
        for (auto waited = 0ms; !condition(); waited += 50ms) {
            if (waited >= limit)
                return false;
            m_clock.advance(50ms);
        }
        return true;
    }
    bool holdsStill(std::chrono::milliseconds span) override
    {
        m_clock.advance(span);
        return true;
    }
    Duration tolerance() const override { return Duration::zero(); }

private:
    test::FakeClock m_clock;
    SimulatedEngine m_engine;
};

class MpvHarness final : public Harness {
public:
    PlaybackEngine &engine() override { return m_engine; }
    // libmpv plays in real time, which a busy machine may let fall far behind the media:
    // the limit of a wait only ends a hang.
    bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds) override
    {
        return QTest::qWaitFor(condition, kHangLimitMs);
    }
    // A paused player, or one at the end of its file, has no playback running (libmpv
    // created only when there is something to play counts as paused).
    bool holdsStill(std::chrono::milliseconds) override
    {
        return QTest::qWaitFor([this] { return m_engine.readProperty("core-idle").value_or(QStringLiteral("yes")) == u"yes"; },
                               kHangLimitMs);
    }
    Duration tolerance() const override { return 60ms; }

    static constexpr int kHangLimitMs = 30'000;

private:
    MpvEngine m_engine{test::headlessMpvOptions()};
};

bool near(Duration actual, Duration expected, Duration tolerance)
{
    return std::abs((actual - expected).count()) <= tolerance.count();
}

}

Q_DECLARE_METATYPE(EngineKind)

class PlaybackEngineContractTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_audioPath = m_media.audioFile();
        QVERIFY(!m_audioPath.isEmpty());
    }

    void init()
    {
        QFETCH(EngineKind, kind);
        if (kind == EngineKind::simulated)
            m_harness = std::make_unique<SimulatedHarness>();
        else
            m_harness = std::make_unique<MpvHarness>();
    }
    void cleanup() { m_harness.reset(); }

    void startsAtRest_data() { engines(); }
    void startsAtRest()
    {
        auto &engine = m_harness->engine();
        QCOMPARE(engine.positionListenable().value(), Duration::zero());
        QCOMPARE(engine.durationListenable().value(), Duration::zero());
        QCOMPARE(engine.bufferingListenable().value(), false);
        QCOMPARE(engine.speedListenable().value(), 1.0);
        QCOMPARE(engine.volumeListenable().value(), 1.0);
    }

    // The first item loaded at start must stay silent.
    void loadBeforePlayStaysPaused_data() { engines(); }
    void loadBeforePlayStaysPaused()
    {
        auto &engine = m_harness->engine();
        QCoro::waitFor(engine.load(audio(), Duration::zero()));
        QCOMPARE(engine.durationListenable().value(), Duration(3s));
        QVERIFY(settle());
        QVERIFY(m_harness->holdsStill(400ms));
        QVERIFY(near(engine.positionListenable().value(), Duration::zero(), m_harness->tolerance()));
    }

    void loadWithStartLandsThere_data() { engines(); }
    void loadWithStartLandsThere()
    {
        auto &engine = m_harness->engine();
        QCoro::waitFor(engine.load(audio(), 1500ms));
        QCOMPARE(engine.positionListenable().value(), Duration(1500ms)); // shown before the player reports
        QVERIFY(settle());
        QVERIFY(near(engine.positionListenable().value(), 1500ms, m_harness->tolerance()));
    }

    // A reload while paused stays paused; after play, a reload plays.
    void loadKeepsTheWantedPlayState_data() { engines(); }
    void loadKeepsTheWantedPlayState()
    {
        auto &engine = m_harness->engine();
        QCoro::waitFor(engine.play());
        QCoro::waitFor(engine.load(audio(), Duration::zero()));
        QVERIFY(m_harness->waitFor([&] { return engine.positionListenable().value() > 300ms; }, 3s));

        QCoro::waitFor(engine.pause());
        QCoro::waitFor(engine.load(audio(), 1s));
        QVERIFY(settle());
        QVERIFY(m_harness->holdsStill(400ms));
        QVERIFY(near(engine.positionListenable().value(), 1s, m_harness->tolerance()));

        QCoro::waitFor(engine.play());
        QVERIFY(m_harness->waitFor([&] { return engine.positionListenable().value() > 1300ms; }, 3s));
    }

    // Position moves forward while playing; the end of the media completes exactly once,
    // and replacing a finished item is not another completion.
    void completesOnceAtTheEnd_data() { engines(); }
    void completesOnceAtTheEnd()
    {
        auto &engine = m_harness->engine();
        QSignalSpy completed(&engine, &PlaybackEngine::completedStream);
        QList<Duration> positions;
        connect(&engine.positionListenable(), &ChangeNotifier::changed, this,
                [&] { positions << engine.positionListenable().value(); });

        QCoro::waitFor(engine.play());
        QCoro::waitFor(engine.load(audio(), 2s));
        QVERIFY(m_harness->waitFor([&] { return completed.count() == 1; }, 4s));
        QVERIFY(m_harness->waitFor([&] { return near(engine.positionListenable().value(), 3s, m_harness->tolerance()); }, 1s));
        QVERIFY(positions.size() >= 3);
        for (qsizetype i = 1; i < positions.size(); ++i)
            QVERIFY(positions[i] >= positions[i - 1] - m_harness->tolerance());
        QVERIFY(m_harness->holdsStill(300ms));
        QCOMPARE(completed.count(), 1);

        QCoro::waitFor(engine.load(audio(), Duration::zero()));
        QVERIFY(m_harness->waitFor([&] { return engine.positionListenable().value() > 300ms; }, 3s));
        QCOMPARE(completed.count(), 1);
    }

    void seekMovesThePosition_data() { engines(); }
    void seekMovesThePosition()
    {
        auto &engine = m_harness->engine();
        QCoro::waitFor(engine.load(audio(), Duration::zero()));
        QVERIFY(settle());
        QCoro::waitFor(engine.seek(2200ms));
        QVERIFY(m_harness->waitFor(
            [&] { return near(engine.positionListenable().value(), 2200ms, m_harness->tolerance()); }, 3s));
    }

    void speedAndVolumeAreClamped_data() { engines(); }
    void speedAndVolumeAreClamped()
    {
        auto &engine = m_harness->engine();
        const QList<std::pair<double, double>> volumes = {{0.4, 0.4}, {1.7, 1.0}, {-0.2, 0.0}, {std::nan(""), 0.0}};
        for (const auto &[given, kept] : volumes) {
            engine.setVolume(given);
            QCOMPARE(engine.volumeListenable().value(), kept);
        }
        const QList<std::pair<double, double>> speeds = {{1.5, 1.5}, {500.0, 100.0}, {0.0, 0.01}, {-2.0, 0.01}, {std::nan(""), 0.01}};
        for (const auto &[given, kept] : speeds) {
            engine.setSpeed(given);
            QCOMPARE(engine.speedListenable().value(), kept);
        }
    }

private:
    void engines()
    {
        QTest::addColumn<EngineKind>("kind");
        QTest::newRow("simulated") << EngineKind::simulated;
        QTest::newRow("mpv") << EngineKind::mpv;
    }

    MediaSource audio() const { return MediaSource(QUrl::fromLocalFile(m_audioPath), std::nullopt, 3s); }

    // Waits until the source has opened.
    bool settle()
    {
        auto &engine = m_harness->engine();
        return m_harness->waitFor([&] { return !engine.bufferingListenable().value(); }, 3s);
    }

    test::MediaFixtures m_media;
    QString m_audioPath;
    std::unique_ptr<Harness> m_harness;
};

QTEST_GUILESS_MAIN(PlaybackEngineContractTest)
#include "tst_playback_engine_contract.moc"

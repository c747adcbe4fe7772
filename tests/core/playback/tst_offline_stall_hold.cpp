#include "core/playback/OfflineStallHold.h"
#include "FakeClock.h"

#include <QCoroTask>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using Duration = OfflineStallHold::Duration;

namespace {

// The controller and the service as the hold sees them, recording what it asked and did.
struct FakePlayer {
    bool serviceAnswers = false;
    bool streamed = true;
    bool noticeStands = false;
    QString itemId = QStringLiteral("m1");
    Duration position = 13s;
    int asks = 0;
    int holds = 0;
    QList<Duration> resumes;
    // What each ask found, as the app's reachability was told.
    QList<bool> found;

    OfflineStallHold::Hooks hooks()
    {
        return {
            .reachable = [this]() -> QCoro::Task<bool> {
                ++asks;
                co_return serviceAnswers;
            },
            .found = [this](bool reachable) { found << reachable; },
            .currentItemId = [this] { return itemId; },
            .position = [this] { return position; },
            .streamed = [this] { return streamed; },
            .hold =
                [this] {
                    ++holds;
                    noticeStands = true;
                },
            .stillHeld = [this] { return noticeStands; },
            .resume = [this](Duration at) { resumes << at; },
        };
    }
};

}

class OfflineStallHoldTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing is asked while nothing stopped; a stream that stopped with the service gone
    // is held, the service is asked again every few seconds while the hold lasts, and
    // the item plays on where it stopped at the first answer; then nothing more is asked.
    void aStoppedStreamIsHeldUntilTheServiceAnswers()
    {
        test::FakeClock clock;
        FakePlayer player;
        OfflineStallHold hold(player.hooks(), clock);
        clock.advance(OfflineStallHold::retryInterval * 3);
        QCOMPARE(player.asks, 0);

        hold.streamStopped();
        QCOMPARE(player.holds, 1);
        QVERIFY(hold.isHolding());
        // The app's reachability hears of the service gone as the player does.
        QCOMPARE(player.found, QList<bool>{false});
        player.position = 0s; // the engine may report anything while held
        clock.advance(OfflineStallHold::retryInterval);
        QCOMPARE(player.asks, 2);
        QVERIFY(player.resumes.isEmpty());

        player.serviceAnswers = true;
        clock.advance(OfflineStallHold::retryInterval);
        QCOMPARE(player.resumes, QList<Duration>{13s});
        QVERIFY(!hold.isHolding());
        QCOMPARE(player.found, (QList<bool>{false, false, true}));
        const int asked = player.asks;
        clock.advance(OfflineStallHold::retryInterval * 3);
        QCOMPARE(player.asks, asked);
    }

    void whatIsNotHeld_data()
    {
        QTest::addColumn<bool>("serviceAnswers");
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<int>("asks");
        QTest::newRow("the service answers: the stream's own failure stands") << true << true << 1;
        QTest::newRow("a file on this machine: nothing is asked") << false << false << 0;
    }
    void whatIsNotHeld()
    {
        QFETCH(bool, serviceAnswers);
        QFETCH(bool, streamed);
        QFETCH(int, asks);
        test::FakeClock clock;
        FakePlayer player;
        player.serviceAnswers = serviceAnswers;
        player.streamed = streamed;
        OfflineStallHold hold(player.hooks(), clock);
        hold.streamStopped();
        clock.advance(OfflineStallHold::retryInterval * 2);
        QCOMPARE(player.asks, asks);
        QCOMPARE(player.holds, 0);
        QVERIFY(player.resumes.isEmpty());
    }

    // The app's reachability sees the service first: the item plays on at once.
    void theAppsReachabilityEndsTheHold()
    {
        test::FakeClock clock;
        FakePlayer player;
        OfflineStallHold hold(player.hooks(), clock);
        hold.streamStopped();
        hold.serviceBack();
        QCOMPARE(player.resumes, QList<Duration>{13s});
        QCOMPARE(player.asks, 1);
    }

    // Another item played meanwhile (or the notice went): the hold ends without a resume
    // and stops asking.
    void anotherItemEndsTheHoldQuietly()
    {
        test::FakeClock clock;
        FakePlayer player;
        OfflineStallHold hold(player.hooks(), clock);
        hold.streamStopped();
        player.itemId = QStringLiteral("t1");
        player.noticeStands = false;
        player.serviceAnswers = true;
        clock.advance(OfflineStallHold::retryInterval * 3);
        QVERIFY(player.resumes.isEmpty());
        QVERIFY(!hold.isHolding());
        QCOMPARE(player.asks, 1);
    }
};

QTEST_GUILESS_MAIN(OfflineStallHoldTest)
#include "tst_offline_stall_hold.moc"

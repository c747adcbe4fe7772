/*
 * Checks that wait periods read from JSON are validated one by one and are then obeyed by the code
 * that waits. The first test compares parsed values with a table. The other two put a schedule in
 * force for the whole process, build a connectivity port or an offline hold, and step a fake clock
 * to just before and then onto the period. The schedule is shared state, so a guard object resets
 * it when each test ends.
 */
#include "core/playback/OfflineStallHold.h"
#include "core/sync/ProbeConnectivityPort.h"
#include "core/sync/WaitSchedule.h"
#include "FakeClock.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// The schedule of a case, put back to the shipped one when the case ends.
class ScheduleInForce {
public:
    explicit ScheduleInForce(const WaitSchedule &schedule) { setWaitSchedule(schedule); }
    // Goes back to the default-constructed schedule, not to the one in force before, so nested
    // guards would not restore the outer one.
    ~ScheduleInForce() { setWaitSchedule(WaitSchedule()); }
    // A copy would reset the schedule when it was destroyed, while the first guard was still in
    // use.
    ScheduleInForce(const ScheduleInForce &) = delete;
    ScheduleInForce &operator=(const ScheduleInForce &) = delete;
};

// Text that does not parse to a JSON object gives an empty object here, and so the shipped values.
WaitSchedule scheduleFrom(const char *json)
{
    return WaitSchedule::fromJson(QJsonDocument::fromJson(json).object());
}

}

class WaitScheduleTest : public QObject {
    Q_OBJECT

private slots:
    // Each entry given as a whole number of milliseconds above zero replaces its shipped
    // value; an entry of any other kind is passed over alone, the others still apply.
    void readsEachEntryOnItsOwn_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("connectivityCheck");
        QTest::addColumn<qint64>("offlineHoldPoll");
        // The expected defaults are taken from a default-constructed schedule, so changing a
        // shipped period does not break the table.
        const WaitSchedule shipped;
        const qint64 check = shipped.connectivityCheck.count();
        const qint64 poll = shipped.offlineHoldPoll.count();
        QTest::newRow("nothing given") << QByteArray("{}") << check << poll;
        QTest::newRow("both given") << QByteArray(R"({"connectivity_check_ms": 2000, "offline_hold_poll_ms": 250})")
                                    << qint64(2000) << qint64(250);
        // From here the bad entry is paired with a good 250, which shows that refusing one leaves
        // the other in effect.
        QTest::newRow("zero") << QByteArray(R"({"connectivity_check_ms": 0, "offline_hold_poll_ms": 250})") << check
                              << qint64(250);
        QTest::newRow("below zero") << QByteArray(R"({"connectivity_check_ms": -5, "offline_hold_poll_ms": 250})")
                                    << check << qint64(250);
        QTest::newRow("a fraction") << QByteArray(R"({"connectivity_check_ms": 2.5, "offline_hold_poll_ms": 250})")
                                    << check << qint64(250);
        QTest::newRow("text") << QByteArray(R"({"connectivity_check_ms": "2000", "offline_hold_poll_ms": 250})")
                              << check << qint64(250);
        // 1e12 is whole and above zero but far beyond the 86,400,000 milliseconds of a day, so
        // there is an upper limit as well.
        QTest::newRow("longer than a day")
            << QByteArray(R"({"connectivity_check_ms": 1e12, "offline_hold_poll_ms": 250})") << check << qint64(250);
        QTest::newRow("unknown names") << QByteArray(R"({"connectivity": 2000, "poll": 250})") << check << poll;
    }
    void readsEachEntryOnItsOwn()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, connectivityCheck);
        QFETCH(qint64, offlineHoldPoll);
        const WaitSchedule schedule = scheduleFrom(json.constData());
        QCOMPARE(schedule.connectivityCheck.count(), connectivityCheck);
        QCOMPARE(schedule.offlineHoldPoll.count(), offlineHoldPoll);
        // What it writes reads back as the same schedule.
        QCOMPARE(WaitSchedule::fromJson(schedule.toJson()).toJson(), schedule.toJson());
    }

    // The reachability check repeats at the period in force, not the shipped one.
    void theConnectivityCheckFollowsTheSchedule()
    {
        test::FakeClock clock;
        // Set before the port is built and reset after the port is destroyed, since locals go in
        // reverse order.
        const ScheduleInForce schedule(scheduleFrom(R"({"connectivity_check_ms": 1000})"));
        int probes = 0;
        ProbeConnectivityPort port([&]() -> QCoro::Task<bool> {
            ++probes;
            co_return true;
        });
        auto unsubscribe = port.subscribe([](bool) {});
        // The first probe comes from subscribing, without any clock movement; the event loop may
        // be needed to deliver it.
        QTRY_COMPARE(probes, 1);
        // 999 ms must not probe and one more must, which pins the period to exactly 1000 ms; the
        // later full step shows that it repeats.
        clock.advance(999ms);
        QCOMPARE(probes, 1);
        clock.advance(1ms);
        QTRY_COMPARE(probes, 2);
        clock.advance(1000ms);
        QTRY_COMPARE(probes, 3);
        unsubscribe();
    }

    // A stream held offline asks the service again at the poll in force.
    void theOfflineHoldPollsOnTheSchedule()
    {
        test::FakeClock clock;
        const ScheduleInForce schedule(scheduleFrom(R"({"offline_hold_poll_ms": 300})"));
        int asks = 0;
        // Stands in for the notice on screen: the hold callback raises it and stillHeld reads it
        // back, so the hold sees itself as current on every poll.
        bool noticeStands = false;
        OfflineStallHold hold(
            {
                .reachable = [&]() -> QCoro::Task<bool> {
                    // The answer is always no, so the hold never resumes and keeps polling.
                    ++asks;
                    co_return false;
                },
                .currentItemId = [] { return QStringLiteral("m1"); },
                .position = [] { return OfflineStallHold::Duration(5s); },
                .streamed = [] { return true; },
                .hold = [&] { noticeStands = true; },
                .stillHeld = [&] { return noticeStands; },
                .resume = [](OfflineStallHold::Duration) {},
            },
            clock);
        hold.streamStopped();
        QVERIFY(hold.isHolding());
        // Stopping the stream may already have asked once, so the polls are counted from here
        // rather than from zero.
        const int asked = asks;
        // As with the connectivity check, 299 ms stays quiet and the 300th asks; a further 300 ms
        // asks again.
        clock.advance(299ms);
        QCOMPARE(asks, asked);
        clock.advance(1ms);
        QTRY_COMPARE(asks, asked + 1);
        clock.advance(300ms);
        QTRY_COMPARE(asks, asked + 2);
    }
};

QTEST_GUILESS_MAIN(WaitScheduleTest)
#include "tst_wait_schedule.moc"

/*
 * Checks the path from a single HTTP probe to the online state the program sees. probeReachable
 * runs against a loopback server, ProbeConnectivityPort turns a series of probe answers into
 * online or offline, and ConnectivityStatus copies a port and notifies its watchers. The port
 * tests move a fake clock by kInterval to cause each tick, with answers from a script or from real
 * sockets. Two failures in a row take an online port offline, one success brings it back, and
 * listeners hear changes only.
 */
#include "FakeClock.h"
#include "LoopbackServer.h"
#include "ManualConnectivity.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/sync/HttpProbe.h"
#include "core/sync/ProbeConnectivityPort.h"

#include <QSignalSpy>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Starts one probe; its answer lands in result. (A coroutine must not be a lambda that
// captures: the lambda object dies before the coroutine resumes.)
QCoro::Task<void> startProbe(QUrl url, ProbeTimeouts timeouts, std::optional<bool> &result)
{
    result = co_await probeReachable(url, timeouts);
}

// Runs one probe to completion on the real event loop.
std::optional<bool> probeOnce(const QUrl &url, ProbeTimeouts timeouts = {})
{
    std::optional<bool> result;
    startProbe(url, timeouts, result);
    // False is an answer too, so the wait is for a value and not for true. After 20 seconds the
    // result is an empty optional, which equals neither true nor false, so the comparison fails
    // instead of passing as offline.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000))
        return std::nullopt;
    return result;
}

// A probe that answers from a script, one answer per call.
struct ScriptedProbe {
    // Calls past the end of the list answer true, so an empty script is a service that can be
    // reached at every probe.
    QList<bool> answers;
    int calls = 0;
    ProbeConnectivityPort::Probe function()
    {
        // This lambda may capture because its coroutine never suspends: it has read the script
        // before the call returns. The port calls back into this object, so the script has to
        // outlive the port.
        return [this]() -> QCoro::Task<bool> { co_return answers.value(calls++, true); };
    }
};

}

class ConnectivityTest : public QObject {
    Q_OBJECT
private slots:
    void anyHttpStatusCountsAsOnline_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("301 not followed") << 301;
        QTest::newRow("404") << 404;
        QTest::newRow("503") << 503;
    }
    void anyHttpStatusCountsAsOnline()
    {
        QFETCH(int, status);
        test::LoopbackServer server;
        auto response = test::ScriptedResponse::withStatus(status);
        // The target lies outside the test server, so a probe that followed the redirect would no
        // longer be reporting the answer of the 301 itself.
        if (status == 301)
            response.headers = {{"Location", "http://127.0.0.1:1/elsewhere"}};
        server.enqueue("/api/v1", response);
        QUrl url = server.baseUrl();
        url.setPath(QStringLiteral("/api/v1"));
        QCOMPARE(probeOnce(url), std::optional<bool>(true));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, QByteArray("HEAD"));
        QCOMPARE(server.requests().first().path(), QByteArray("/api/v1"));
    }

    void refusedConnectionIsOffline()
    {
        // Starting and then stopping a server yields the address of a port that was just given up,
        // so the connection is refused.
        test::LoopbackServer server;
        const QUrl url = server.baseUrl();
        server.stop();
        QCOMPARE(probeOnce(url), std::optional<bool>(false));
    }

    void silentServerTimesOut()
    {
        test::LoopbackServer server;
        test::ScriptedResponse silent;
        silent.hang = true;
        server.setDefault(silent);
        // A short answer limit on the real clock: the request is sent on the network
        // thread, so a fake clock could not tell which phase the probe is in.
        QCOMPARE(probeOnce(server.baseUrl(), {.response = 100ms}), std::optional<bool>(false));
        // The request did arrive, so the false above comes from the limit on the answer and not
        // from a failed connection.
        QCOMPARE(server.requests().size(), 1);
    }

    void portFollowsARealServerThatGoesAwayAndComesBack()
    {
        test::FakeClock clock;
        test::LoopbackServer server;
        server.setDefault(test::ScriptedResponse::withStatus(204));
        // Counts finished probes. The state alone cannot show that a probe is over, because a
        // first failure leaves it unchanged.
        int finished = 0;
        ProbeConnectivityPort port([&, url = server.baseUrl()]() -> QCoro::Task<bool> {
            const bool reachable = co_await probeReachable(url);
            ++finished;
            co_return reachable;
        });
        QList<bool> heard;
        auto unsubscribe = port.subscribe([&](bool online) { heard << online; });
        // Subscribing starts the first probe without a tick. The probe uses real sockets, so the
        // test waits for it on the event loop even though the clock is fake.
        QTRY_COMPARE(finished, 1);
        QVERIFY(port.online());

        server.stop();
        clock.advance(ProbeConnectivityPort::kInterval);
        QTRY_COMPARE(finished, 2);
        QVERIFY(port.online()); // one failure alone changes nothing
        QVERIFY(heard.isEmpty());
        clock.advance(ProbeConnectivityPort::kInterval);
        QTRY_COMPARE(finished, 3);
        QVERIFY(!port.online());
        QCOMPARE(heard, QList<bool>{false});

        // The probe still holds the URL taken at the beginning, so the server has to come back at
        // the same address.
        QVERIFY(server.start());
        clock.advance(ProbeConnectivityPort::kInterval);
        QTRY_COMPARE(finished, 4);
        QVERIFY(port.online());
        QCOMPARE(heard, (QList<bool>{false, true}));
        unsubscribe();
    }

    void consecutiveFailuresDecide_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QList<bool>>("heard");
        QTest::newRow("fail") << QList<bool>{false} << QList<bool>{};
        QTest::newRow("fail fail") << QList<bool>{false, false} << QList<bool>{false};
        QTest::newRow("fail fail fail") << QList<bool>{false, false, false} << QList<bool>{false};
        // The success in between sets the count of failures back, so the two failures do not add
        // up and nothing is heard.
        QTest::newRow("fail ok fail") << QList<bool>{false, true, false} << QList<bool>{};
        QTest::newRow("fail fail ok") << QList<bool>{false, false, true} << QList<bool>{false, true};
    }
    void consecutiveFailuresDecide()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(QList<bool>, heard);
        test::FakeClock clock;
        ScriptedProbe probe{answers};
        ProbeConnectivityPort port(probe.function());
        QList<bool> got;
        auto unsubscribe = port.subscribe([&](bool online) { got << online; });
        // Starts at 1 because subscribing has already used the first answer: three answers need
        // two ticks.
        for (qsizetype i = 1; i < answers.size(); ++i)
            clock.advance(ProbeConnectivityPort::kInterval);
        // Makes sure that each scripted answer was used and that no extra probe got the default
        // true.
        QCOMPARE(probe.calls, answers.size());
        QCOMPARE(got, heard);
        unsubscribe();
    }

    // Told that the service is out of reach (start-up gave up on it), the port reads
    // offline at once; one failed probe keeps it there, and one that reaches the service
    // turns it online again.
    void aNotedFailureIsOfflineUntilTheServiceAnswers()
    {
        test::FakeClock clock;
        // The first answer goes to the probe made on subscribing, the other two to the two ticks.
        ScriptedProbe probe{{false, false, true}};
        ProbeConnectivityPort port(probe.function());
        // Called before anybody subscribes, so the listener below does not hear of this change.
        port.noteUnreachable();
        QVERIFY(!port.online());
        QList<bool> got;
        auto unsubscribe = port.subscribe([&](bool online) { got << online; });
        clock.advance(ProbeConnectivityPort::kInterval);
        QVERIFY(!port.online());
        clock.advance(ProbeConnectivityPort::kInterval);
        // Only the return is heard: the two failed probes found the port offline already and
        // changed nothing.
        QCOMPARE(got, QList<bool>{true});
        QVERIFY(port.online());
        unsubscribe();
    }

    void probingRunsOnlyWhileSomebodyListens()
    {
        test::FakeClock clock;
        ScriptedProbe probe;
        ProbeConnectivityPort port(probe.function());
        auto first = port.subscribe([](bool) {});
        auto second = port.subscribe([](bool) {});
        QCOMPARE(probe.calls, 2); // every subscription probes at once
        // Both listeners share one timer, so the next tick adds one probe and not two.
        QCOMPARE(clock.activeTimers(), 1);
        clock.advance(ProbeConnectivityPort::kInterval);
        QCOMPARE(probe.calls, 3);
        // Removing one of two listeners leaves the timer running; removing the last one stops it.
        first();
        QVERIFY(port.isProbing());
        second();
        QVERIFY(!port.isProbing());
        QCOMPARE(clock.activeTimers(), 0);
        // Three intervals pass without a listener and the count stays at 3.
        clock.advance(ProbeConnectivityPort::kInterval * 3);
        QCOMPARE(probe.calls, 3);
        // A new listener after the stop probes at once, which makes 4 calls, and starts the timer
        // again.
        auto third = port.subscribe([](bool) {});
        QCOMPARE(clock.activeTimers(), 1);
        QCOMPARE(probe.calls, 4);
        third();
    }

    // The owner of a removed listener may be gone already, so it must not be called.
    void aListenerRemovedWhileOthersAreToldIsNotTold()
    {
        test::FakeClock clock;
        // The two subscriptions use up true and false. The tick brings the second failure in a
        // row, which is the change the listeners are told about.
        ScriptedProbe probe{{true, false, false}};
        ProbeConnectivityPort port(probe.function());
        // Declared ahead of the first listener so that its lambda can reach it. It is empty until
        // the second subscription is made.
        ConnectivityPort::Unsubscribe second;
        QList<bool> firstHeard;
        QList<bool> secondHeard;
        auto first = port.subscribe([&](bool online) {
            firstHeard << online;
            if (second)
                std::exchange(second, {})();
        });
        second = port.subscribe([&](bool online) { secondHeard << online; });
        // The first listener is told first and removes the second during the same round, so the
        // second must be skipped although it was subscribed when the round began.
        clock.advance(ProbeConnectivityPort::kInterval);
        QCOMPARE(firstHeard, QList<bool>{false});
        QCOMPARE(secondHeard, QList<bool>{});
        first();
    }

    void overlappingTicksCollapseAndAThrowingProbeCountsAsAFailure()
    {
        test::FakeClock clock;
        int calls = 0;
        ProbeConnectivityPort port([&]() -> QCoro::Task<bool> {
            ++calls;
            co_await delay(1s);
            throw std::runtime_error("probe broke");
        });
        auto first = port.subscribe([](bool) {});
        auto second = port.subscribe([](bool) {}); // first probe still running
        QCOMPARE(calls, 1);
        // The delay ends and the first probe throws, which is one failure. The next interval
        // starts call 2, whose throw is the second failure in a row and takes the port offline.
        clock.advance(1s);
        clock.advance(ProbeConnectivityPort::kInterval);
        clock.advance(1s);
        QCOMPARE(calls, 2);
        QVERIFY(!port.online());
        first();
        second();
    }

    void statusCopiesThePortAndNotifiesOncePerChange()
    {
        test::ManualConnectivityPort port;
        // The port is offline before the status is built, so the online reading below is the
        // status's own starting value and not a copy.
        port.setOnline(false);
        ConnectivityStatus status(port);
        QVERIFY(status.online()); // online until attached
        QSignalSpy changed(&status, &ChangeNotifier::changed);
        status.attach();
        QVERIFY(!status.online());
        QCOMPARE(changed.size(), 1);
        port.setOnline(true);
        QVERIFY(status.online());
        QCOMPARE(changed.size(), 2);
        status.attach(); // a repeated attach notifies but does not subscribe twice
        QCOMPARE(changed.size(), 3);
        // One change gives one notification, from 3 to 4. A second subscription would have made it
        // 5.
        port.setOnline(false);
        QCOMPARE(changed.size(), 4);
    }
};

QTEST_GUILESS_MAIN(ConnectivityTest)
#include "tst_connectivity.moc"

/*
 * Checks how errors travel from the process-wide reporter to the network. Errors recorded before a
 * reporter is installed are buffered and handed to the first one installed; after that, a report
 * leaves through the sink only while the user has opted in. Custom keys and the telemetry session
 * id are checked on their own.
 */
#include "FakeClock.h"
#include "LoopbackServer.h"
#include "RunTask.h"
#include "core/crash/ClientErrorHttpSink.h"
#include "core/crash/CrashReporter.h"
#include "core/crash/TelemetrySessionId.h"

#include <QRegularExpression>
#include <QTest>

using namespace zel;
using test::LoopbackServer;
using test::ScriptedResponse;

namespace {

// Even numbers are fatal and odd ones are not, so a test can tell from the flag that it was kept
// with its own message.
CrashError numbered(int i) { return CrashError{QStringLiteral("E"), QStringLiteral("error %1").arg(i), {}, i % 2 == 0, false}; }

}

class CrashReporterTest : public QObject {
    Q_OBJECT
private slots:
    // The reporter is process-wide, so it is removed after each test, even a failed one, and the
    // next test does not inherit it.
    void cleanup() { setCrashReporter(nullptr); }

    void earlyErrorsReachTheInstalledReporterOnce()
    {
        // The buffer holds 20 errors and drops the oldest: of 0 to 24, numbers 5 to 24 are left.
        // The first is odd and so not fatal, the last even and fatal.
        for (int i = 0; i < 25; ++i)
            crashReporter().recordError(numbered(i));
        // A buffering reporter shows what was handed over.
        setCrashReporter(std::make_unique<CrashReporter>(nullptr, true, true));
        const std::deque<CrashError> replayed = crashReporter().preInitBuffer()->close();
        QCOMPARE(replayed.size(), 20u);
        QCOMPARE(replayed.front().message, QStringLiteral("error 5"));
        QCOMPARE(replayed.front().fatal, false);
        QCOMPARE(replayed.back().message, QStringLiteral("error 24"));
        QCOMPARE(replayed.back().fatal, true);

        // The replayed reporter is gone; installing another replays nothing twice.
        setCrashReporter(std::make_unique<CrashReporter>(nullptr, true, true));
        QVERIFY(crashReporter().preInitBuffer()->close().empty());
    }

    void reportsLeaveOnlyWhileOptedIn()
    {
        test::FakeClock clock;
        LoopbackServer server;
        server.setDefault(ScriptedResponse::withStatus(204));
        auto sink = std::make_unique<ClientErrorHttpSink>(QStringLiteral("Linux"), std::nullopt,
                                                          server.baseUrl().toString(), CrashReportContextProvider{});
        // The reporter takes over the sink and starts opted out.
        CrashReporter reporter(std::move(sink), false, false);
        QVERIFY(!reporter.sendsReports());
        test::runTask(reporter.recordError(numbered(1)));
        QCOMPARE(server.count("/client-errors"), 0);

        // Opting in twice raises the generation once, as only a change counts.
        reporter.setOptIn(true);
        reporter.setOptIn(true);
        QCOMPARE(reporter.generation(), 1);
        QVERIFY(reporter.sendsReports());
        test::runTask(reporter.recordError(numbered(2)));
        // The count is 1, for number 2 alone: the error recorded before opting in is not sent
        // later.
        QCOMPARE(server.count("/client-errors"), 1);
    }

    void keepsTheLastValueOfEachCustomKey()
    {
        CrashReporter &reporter = crashReporter();
        reporter.setCustomKey(QStringLiteral("route"), QStringLiteral("/"));
        reporter.setCustomKey(QStringLiteral("media_kind"), QStringLiteral("movie"));
        reporter.setCustomKey(QStringLiteral("route"), QStringLiteral("/movie/:id"));
        const CrashReporter::CustomKeys expected{{QStringLiteral("route"), QStringLiteral("/movie/:id")},
                                                 {QStringLiteral("media_kind"), QStringLiteral("movie")}};
        // The second value for "route" replaces the first instead of adding a third entry.
        QCOMPARE(reporter.customKeys(), expected);
    }

    void theSessionIdIsSixteenUrlSafeCharactersForTheProcess()
    {
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{16}$")).match(telemetrySessionId()).hasMatch());
        QCOMPARE(telemetrySessionId(), telemetrySessionId());
    }
};

QTEST_MAIN(CrashReporterTest)
#include "tst_crash_reporter.moc"

/*
 * Drives the crash sink against a loopback HTTP server and a fake clock, so that real requests can
 * be counted and read back while pauses and time-outs pass without waiting. A test builds its own
 * SinkFixture, scripts the server's answers, records errors and then looks at the number of posts,
 * the bytes of a request or the time left of the back-off. The sink's memory of its pause, its
 * post count and the errors already sent must start empty with each fixture, since the expected
 * counts are exact.
 */
#include "FakeClock.h"
#include "LoopbackServer.h"
#include "RunTask.h"
#include "TaskProbe.h"
#include "core/crash/ClientErrorHttpSink.h"
#include "core/crash/CrashError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using test::LoopbackServer;
using test::ScriptedResponse;

namespace {

// The API base given to the sink ends in a slash, so this path also shows that joining the two
// does not double it.
const QByteArray kPath = "/api/v1/client-errors";

// The type is the same for all these errors, so message and stack alone tell them apart. Without a
// stack the field is nullopt, not an empty string.
CrashError errorNamed(const QString &message, std::optional<QString> stack = std::nullopt)
{
    return CrashError{QStringLiteral("StateError"), message, std::move(stack), false, false};
}

// A sink on a loopback API base whose context the test sets.
struct SinkFixture {
    // Order matters: the sink's initializer calls server.baseUrl(), so the server must be declared
    // before it. Destruction runs in reverse, which ends the sink before the context that its
    // callback reads.
    test::FakeClock clock;
    LoopbackServer server;
    CrashReportContext context;
    // The callback reads the context when the sink asks for it, so a test may assign the context
    // after the fixture is built.
    ClientErrorHttpSink sink{QStringLiteral("Linux"), QStringLiteral("1.2.3"),
                             server.baseUrl().toString() + QStringLiteral("/api/v1/"), [this] { return context; }};

    // A report is accepted unless a test has scripted another answer for the path.
    SinkFixture() { server.setDefault(ScriptedResponse::withStatus(201)); }

    // Runs the sink's task to its end, which is why posts() can be compared straight after it.
    void record(const CrashError &error) { test::runTask(sink.record(error)); }
    int posts() const { return server.count(kPath); }
    // Counts from the fake clock's present time in whole seconds; 0 stands for no back-off being
    // set.
    qint64 backOffSeconds() const { return sink.backOffUntil() ? clock.now().secsTo(*sink.backOffUntil()) : 0; }
};

}

class ClientErrorHttpSinkTest : public QObject {
    Q_OBJECT
private slots:
    // A bad context value costs the report that value's key and nothing else: the six keys in
    // `always` are expected in each row. In "too long" the route has 201 characters, the request
    // id 129 and the session id 65, so only the locale "en" is left to send.
    void postsTheReportWithCheckedContext_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("requestId");
        QTest::addColumn<QString>("sessionId");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("keys");
        const QStringList always{"platform", "message", "stack_trace", "app_version", "occurred_at", "fatal"};
        QTest::newRow("well-formed") << "/movie/:id" << "01JABCDEFGHJKMNPQRSTVWXYZ0" << "AbCdEfGh_-123456" << "fa-IR"
                                     << always + QStringList{"route_template", "request_id", "session_id", "locale"};
        QTest::newRow("malformed") << "/movie/a b?x=1" << "short" << "has space!" << "english-language-tag"
                                   << always;
        QTest::newRow("too long") << "/" + QString(200, 'a') << "A" + QString(128, 'b') << QString(65, 'c') << "en"
                                  << always + QStringList{"locale"};
    }

    void postsTheReportWithCheckedContext()
    {
        QFETCH(QString, route);
        QFETCH(QString, requestId);
        QFETCH(QString, sessionId);
        QFETCH(QString, locale);
        QFETCH(QStringList, keys);
        SinkFixture f;
        f.context = {route, requestId, sessionId, locale};
        f.record(CrashError{QStringLiteral("ApiException"), QStringLiteral("GET https://x.example/a?token=1 failed"),
                            QStringLiteral("#0 main\n#1 run"), true, false});

        QCOMPARE(f.posts(), 1);
        const test::RecordedRequest &request = f.server.requests().constLast();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("authorization"));
        // The keys arrive in their documented order.
        QStringList sentKeys;
        // This loop follows the list's order, not the body's, so it finds only which keys were
        // sent. The next loop compares their positions in the raw bytes, because a parsed
        // QJsonObject sorts its keys and would hide the order.
        for (const char *key : {"platform", "message", "stack_trace", "app_version", "occurred_at", "fatal",
                                "route_template", "request_id", "session_id", "locale"}) {
            // The quotes and colon around the name keep a word inside some value from counting as
            // a key. The match needs compact JSON, with no space before the colon.
            if (request.body.contains('"' + QByteArray(key) + "\":"))
                sentKeys << QString::fromLatin1(key);
        }
        QCOMPARE(sentKeys, keys);
        qsizetype previous = -1;
        for (const QString &key : sentKeys) {
            const qsizetype at = request.body.indexOf('"' + key.toLatin1() + "\":");
            QVERIFY2(at > previous, qPrintable(key));
            previous = at;
        }
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body.value("platform").toString(), QStringLiteral("Linux"));
        QCOMPARE(body.value("message").toString(), QStringLiteral("GET https://x.example/a?[redacted] failed"));
        QCOMPARE(body.value("app_version").toString(), QStringLiteral("1.2.3"));
        // The fixture's clock has not been advanced here, so this is the fake clock's starting
        // time, in UTC with milliseconds.
        QCOMPARE(body.value("occurred_at").toString(), QStringLiteral("2026-01-15T12:00:00.000Z"));
        QCOMPARE(body.value("fatal").toBool(), true);
    }

    void omitsAnAbsentStackTraceAndCutsLongTexts()
    {
        SinkFixture f;
        // The 2,000th code unit opens a surrogate pair: the pair is not split.
        const QString message = QString(1999, 'm') + QString::fromUcs4(U"\U0001F600");
        f.record(errorNamed(message));
        f.record(errorNamed(QStringLiteral("long stack"), QString(9000, 's')));

        const QJsonObject first = QJsonDocument::fromJson(f.server.requests().at(0).body).object();
        QVERIFY(!first.contains("stack_trace"));
        // The message has 1,999 + 2 = 2,001 code units. Cutting at 2,000 would leave half of the
        // pair, so the cut falls one unit earlier.
        QCOMPARE(first.value("message").toString(), QString(1999, 'm'));
        const QJsonObject second = QJsonDocument::fromJson(f.server.requests().at(1).body).object();
        QCOMPARE(second.value("stack_trace").toString().size(), 8000);
    }

    void retryAfterBlocksReportsForItsSeconds()
    {
        SinkFixture f;
        f.server.enqueue(kPath, ScriptedResponse{429, {}, {{"Retry-After", "120"}}});
        f.record(errorNamed(QStringLiteral("first")));
        QCOMPARE(f.backOffSeconds(), 120);

        // At 119 of 120 seconds the report is dropped without a request. One second more ends the
        // pause: the limit itself is already outside it.
        f.clock.advance(119s);
        f.record(errorNamed(QStringLiteral("during the pause")));
        QCOMPARE(f.posts(), 1);
        f.clock.advance(1s);
        // The refused report may go again once the pause is over.
        f.record(errorNamed(QStringLiteral("first")));
        QCOMPARE(f.posts(), 2);
    }

    void rateLimitsWithoutRetryAfterDoubleThePauseUpToHalfAnHour()
    {
        SinkFixture f;
        // The pause doubles from one minute, and the sixth would be 32, which the cap makes 30.
        // Twelve refusals are used because that is more than the ten posts a process may make.
        const QList<qint64> minutes{1, 2, 4, 8, 16, 30, 30, 30, 30, 30, 30, 30};
        for (const qint64 expected : minutes) {
            f.server.enqueue(kPath, ScriptedResponse::withStatus(429));
            f.record(errorNamed(QStringLiteral("limited")));
            QCOMPARE(f.backOffSeconds(), expected * 60);
            // Each pause is waited out in full, as otherwise the next report would be held back
            // and never reach the server.
            f.clock.advance(std::chrono::minutes(expected));
        }
        // Refused reports are not counted against the ten per process.
        QCOMPARE(f.posts(), minutes.size());
        f.record(errorNamed(QStringLiteral("limited")));
        QCOMPARE(f.posts(), minutes.size() + 1);
        // An accepted report ends the run of rate limits.
        f.server.enqueue(kPath, ScriptedResponse::withStatus(429));
        // A new message is needed, because "limited" has now been accepted and would be dropped as
        // a repeat.
        f.record(errorNamed(QStringLiteral("again")));
        QCOMPARE(f.backOffSeconds(), 60);
    }

    void aHungServerIsAbandonedAfterFiveSecondsAndTheReportStillCounts()
    {
        SinkFixture f;
        f.server.route(kPath, [](const test::RecordedRequest &) { return ScriptedResponse{.hang = true}; });
        QSignalSpy arrived(&f.server, &LoopbackServer::requestReceived);
        test::TaskProbe<void> probe(f.sink.record(errorNamed(QStringLiteral("hung"))));
        // The request must have reached the server before the clock moves, so that the five
        // seconds are spent waiting for an answer.
        QVERIFY(arrived.wait());
        f.clock.advance(4999ms);
        QVERIFY(!probe.finished());
        f.clock.advance(1ms);
        // The task finishes through the event loop, so the check is retried rather than made at
        // once.
        QTRY_VERIFY(probe.finished());

        f.record(errorNamed(QStringLiteral("hung")));
        QCOMPARE(f.posts(), 1);
    }

    void postsTheSameErrorOnceAndAtMostTenPerProcess()
    {
        SinkFixture f;
        // Indentation and the blank line must not count: both stacks come down to "#0 a", "#1 b"
        // and "#2 c", and differ in the fourth line alone.
        f.record(errorNamed(QStringLiteral("twice"), QStringLiteral("  #0 a\n\n#1 b\n#2 c\n#3 d")));
        // Only the first three stack lines tell errors apart.
        f.record(errorNamed(QStringLiteral("twice"), QStringLiteral("#0 a\n#1 b\n#2 c\n#3 other")));
        QCOMPARE(f.posts(), 1);
        // Ten new errors after "twice" make eleven different ones, so the last of them, "error
        // 11", must not be posted.
        for (int i = 2; i <= 11; ++i)
            f.record(errorNamed(QStringLiteral("error %1").arg(i)));
        QCOMPARE(f.posts(), 10);
    }
};

QTEST_MAIN(ClientErrorHttpSinkTest)
#include "tst_client_error_http_sink.moc"

/*
 * Drives ApiClient over HTTP against a loopback server and checks what goes on the wire, what the
 * caller gets and what is logged. Most cases script the server's answers, run a call as a
 * coroutine task, then compare the recorded requests with the sleeps and auth failures that
 * Harness noted. Harness hands the client its token, profile and user through callbacks, so a case
 * can change them between calls. Tasks start when they are created, not when they are awaited, and
 * the cases about sharing rely on this to have several calls under way at once.
 */
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "RunTask.h"
#include "ScopedLanguage.h"
#include "ScopedPreferences.h"
#include "base/ChangeNotifier.h"
#include "base/PendingWaits.h"
#include "core/data/ActiveProfile.h"
#include "core/network/ApiClient.h"
#include "core/network/ApiException.h"
#include "core/network/NetworkException.h"
#include "core/network/RequestId.h"
#include "core/network/TokenStore.h"

#include <QRegularExpression>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

// 26 symbols from the digits and capitals without I, L, O and U, which is the Crockford base32
// alphabet.
const QRegularExpression kRequestIdPattern(QStringLiteral("^[0-9A-HJKMNP-TV-Z]{26}$"));

// A client on the loopback server whose token, profile, user, sleeps and auth-failure
// reactions the test controls and observes.
struct Harness {
    test::LoopbackServer server;
    std::optional<QString> token = QStringLiteral("token-1");
    QString profileId = QStringLiteral("p1");
    QString userKey = QStringLiteral("u1");
    QList<milliseconds> sleeps;
    int authFailures = 0;
    // Declared last because its initialiser needs the running server, and because members are
    // destroyed in reverse order: the client goes before the values its callbacks reach through
    // this. Those callbacks also tie the harness to its address, so it must not be copied or
    // moved.
    ApiClient client{server.baseUrl().toString(), options()};

    ApiClient::Options options()
    {
        ApiClient::Options options;
        // co_return of a member would move out of it (QCoro moves any lvalue it is given).
        options.accessTokenProvider = [this]() -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(token);
        };
        // Notes the requested wait and returns at once, so back-off of up to a second costs the
        // tests no time and the exact durations can be checked afterwards.
        options.sleep = [this](milliseconds duration) -> QCoro::Task<void> {
            sleeps << duration;
            co_return;
        };
        // An empty profileId still arrives as a set optional, so the "no profile" row shows that
        // the client leaves the header out for an empty id as well.
        options.profileIdProvider = [this] { return std::optional<QString>(profileId); };
        options.userKeyProvider = [this] { return std::optional<QString>(userKey); };
        options.authFailureCallback = [this] { ++authFailures; };
        return options;
    }

    // One entry for each request in the order the server recorded them, so a call that was retried
    // shows up as the same id several times.
    QByteArrayList requestIds() const
    {
        QByteArrayList ids;
        for (const auto &request : server.requests())
            ids << request.header("X-Request-Id");
        return ids;
    }
};

// Maps the verb names used in the data tables to client calls and hands back the client's own
// task. A name that matches none of the tests above runs as patch, so a new verb needs its own
// branch here.
QCoro::Task<QJsonObject> callVerb(ApiClient &client, const QString &verb, const QString &path,
                                  std::optional<QJsonObject> body = std::nullopt)
{
    if (verb == QLatin1String("get"))
        return client.get(path);
    if (verb == QLatin1String("get anonymous"))
        return client.get(path, false);
    if (verb == QLatin1String("post"))
        return client.post(path, body);
    if (verb == QLatin1String("post authenticated"))
        return client.post(path, body, true);
    if (verb == QLatin1String("postNoContent"))
        return client.postNoContent(path, body);
    if (verb == QLatin1String("delete"))
        return client.deleteResource(path, body);
    // patch takes a plain object, not an optional one, so a call without a body sends {}.
    return client.patch(path, body.value_or(QJsonObject()));
}

// Our own headers as "Name: value" in wire order; the request id shows as "*".
QByteArrayList ourHeaders(const test::RecordedRequest &request)
{
    // Limiting the comparison to these names keeps out what the HTTP stack adds by itself, such as
    // Host, and also Accept-Language, which has its own case. The match is case-sensitive, so a
    // header recorded in another spelling drops out of the result and fails the row.
    static const QByteArrayList ours{"Accept", "X-Request-Id", "Content-Type", "Authorization",
                                     "X-Viewing-Profile-Id"};
    QByteArrayList seen;
    for (const auto &[name, value] : request.headers) {
        if (!ours.contains(name))
            continue;
        seen << name + ": " + (name == "X-Request-Id" ? QByteArray("*") : value);
    }
    return seen;
}

QString retryLine(int number, const QString &method, const QString &path, milliseconds wait,
                  const QString &reason, const QByteArray &requestId)
{
    // Gives, for example, "retry 1/2 GET /home after 312 ms (HTTP 503) request_id=" and the id.
    // The 2 is the number of retries, not of attempts. Passing the strings in a single arg() call
    // replaces the markers in one pass, so a percent sign inside a path is not taken for another
    // marker.
    return QStringLiteral("retry %1/2 %2 %3 after %4 ms (%5) request_id=%6")
        .arg(QString::number(number), method, path, QString::number(wait.count()), reason,
             QString::fromLatin1(requestId));
}

// "/me" takes only the renewed token, which the refresher hands out once the gate opens;
// refreshes counts the refresher's runs.
void renewOnlyWhenOpened(Harness &h, ChangeNotifier &gate, int &refreshes)
{
    h.server.route("/me", [](const test::RecordedRequest &request) {
        return request.header("Authorization") == "Bearer token-2" ? test::ScriptedResponse::json(R"({"id":"u1"})")
                                                                   : test::ScriptedResponse::withStatus(401);
    });
    // The refresher holds references to the harness, the gate and the counter, so these must
    // outlive each call that may still run it.
    h.client.setRefresher([&h, &gate, &refreshes]() -> QCoro::Task<bool> {
        ++refreshes;
        co_await untilSignal(&gate, &ChangeNotifier::changed);
        // Set only after the gate has opened, so a call sent while the refresh hangs still carries
        // token-1 and is refused.
        h.token = QStringLiteral("token-2");
        co_return true;
    });
}

}

// Qt Test runs each private slot as a case; a slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row. QFETCH reads a column by name, so the variable
// names must match the column names.
class ApiClientTest : public QObject {
    Q_OBJECT
private slots:
    void requestIdsCarryTheTimeAndRandomSymbols()
    {
        // A fixed seed makes the random symbols the same on each run, so a failure can be
        // repeated.
        QRandomGenerator random(1);
        const QString id = makeRequestId(1768478400000, random);
        QVERIFY2(kRequestIdPattern.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(id.left(10), QStringLiteral("01KF0RDQG0"));
        // The first ten symbols hold the time in milliseconds at five bits each, highest bits
        // first. That gives 50 bits: 2^50 - 1 sets each symbol to 31, written Z, and a time of 1
        // is padded with zeros on the left.
        QCOMPARE(makeRequestId((qint64(1) << 50) - 1, random).left(10), QStringLiteral("ZZZZZZZZZZ"));
        QCOMPARE(makeRequestId(1, random).left(10), QStringLiteral("0000000001"));
        // The same time again, but the generator has moved on, so the 16 symbols after the time
        // must differ.
        QVERIFY(makeRequestId(1768478400000, random).mid(10) != id.mid(10));
    }

    void headersGoOutInOrder_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<bool>("tokenStored");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QByteArrayList>("expected");
        // The lists are in wire order and compared as a whole, so an added, lost or moved header
        // fails the row.
        const QByteArray accept = "Accept: application/json", id = "X-Request-Id: *",
                         json = "Content-Type: application/json; charset=utf-8", bearer = "Authorization: Bearer token-1",
                         profile = "X-Viewing-Profile-Id: p1";
        QTest::newRow("get") << "get" << false << true << "p1" << QByteArrayList{accept, id, bearer, profile};
        QTest::newRow("anonymous get") << "get anonymous" << false << true << "p1" << QByteArrayList{accept, id};
        // A plain post is anonymous: neither token nor profile goes out although both are
        // available. Content-Type appears only together with a body, as the next row shows.
        QTest::newRow("post") << "post" << true << true << "p1" << QByteArrayList{accept, id, json};
        QTest::newRow("post without body") << "post" << false << true << "p1" << QByteArrayList{accept, id};
        QTest::newRow("authenticated post") << "post authenticated" << true << true << "p1"
                                            << QByteArrayList{accept, id, json, bearer, profile};
        // Unlike post, postNoContent sends the token and the profile without being asked to.
        QTest::newRow("postNoContent") << "postNoContent" << false << true << "p1"
                                       << QByteArrayList{accept, id, bearer, profile};
        QTest::newRow("delete with body") << "delete" << true << true << "p1"
                                          << QByteArrayList{accept, id, json, bearer, profile};
        QTest::newRow("patch") << "patch" << true << true << "p1" << QByteArrayList{accept, id, json, bearer, profile};
        // Without a stored token the header is still sent, with nothing after "Bearer ". The
        // server can then refuse the call like any other.
        QTest::newRow("no token stored") << "get" << false << false << "p1"
                                         << QByteArrayList{accept, id, "Authorization: Bearer ", profile};
        QTest::newRow("no profile") << "get" << false << true << "" << QByteArrayList{accept, id, bearer};
    }
    void headersGoOutInOrder()
    {
        QFETCH(QString, verb);
        QFETCH(bool, withBody);
        QFETCH(bool, tokenStored);
        QFETCH(QString, profile);
        QFETCH(QByteArrayList, expected);
        Harness h;
        if (!tokenStored)
            h.token.reset();
        h.profileId = profile;
        h.server.setDefault(test::ScriptedResponse::json("{}"));
        // The ë takes two bytes in UTF-8, so the body comparison further down also covers the
        // encoding that Content-Type announces.
        const QJsonObject body{{QStringLiteral("name"), QStringLiteral("Zoë")}};

        // The target has to reach the server byte for byte: decoding %2F would split one path
        // segment into two, and encoding it again would give %252F.
        test::runTask(callVerb(h.client, verb, QStringLiteral("/things/a%2Fb?x=1"),
                               withBody ? std::optional(body) : std::nullopt));

        QCOMPARE(h.server.requests().size(), 1);
        const auto &request = h.server.requests().first();
        QCOMPARE(request.target, QByteArray("/things/a%2Fb?x=1"));
        QCOMPARE(ourHeaders(request), expected);
        QVERIFY(kRequestIdPattern.match(QString::fromLatin1(request.header("X-Request-Id"))).hasMatch());
        QCOMPARE(request.body, withBody ? QJsonDocument(body).toJson(QJsonDocument::Compact) : QByteArray());
    }

    void processWiringReadsTheSessionStoreAndTheActiveProfile()
    {
        test::ScopedStores stores;
        test::LoopbackServer server;
        server.setDefault(test::ScriptedResponse::json("{}"));
        ValueNotifier<QString> profile(QStringLiteral("p1"));
        setActiveProfileIdNotifier(&profile);
        // The base URL ends in two slashes and the path starts with one, yet the server must see
        // "/a": trailing slashes of the base are dropped before the parts are joined.
        ApiClient client(server.baseUrl().toString() + QStringLiteral("//"));

        test::runTask(client.get(QStringLiteral("/a")));
        // The session is written and the profile switched after the client has been built and
        // used, so the second request shows that both are read again for later calls and not kept
        // from construction.
        test::runTask(TokenStore(stores.secure).writeSessionJson({{QStringLiteral("access_token"), QStringLiteral("abc")}}));
        profile.setValue(QStringLiteral("p2"));
        test::runTask(client.get(QStringLiteral("/b")));
        // The notifier is a local of this case. The global pointer is cleared before the
        // comparisons because a failed QCOMPARE returns at once and would leave it pointing at a
        // destroyed object.
        setActiveProfileIdNotifier(nullptr);

        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests()[0].target, QByteArray("/a"));
        QCOMPARE(server.requests()[0].header("Authorization"), QByteArray("Bearer "));
        QCOMPARE(server.requests()[0].header("X-Viewing-Profile-Id"), QByteArray("p1"));
        QCOMPARE(server.requests()[1].header("Authorization"), QByteArray("Bearer abc"));
        QCOMPARE(server.requests()[1].header("X-Viewing-Profile-Id"), QByteArray("p2"));
    }

    // Texts the service localises come back in the language the interface shows, whatever
    // the operating system's locale; a language switch applies to the next request.
    void requestsAskForTheInterfaceLanguage()
    {
        test::ScopedLanguage language(QStringLiteral("fa"));
        Harness h;
        h.server.setDefault(test::ScriptedResponse::json("{}"));

        test::runTask(h.client.get(QStringLiteral("/a")));
        // Switched while the same client stays in use, so the header cannot be a value fixed at
        // construction.
        language.set(QStringLiteral("en"));
        test::runTask(h.client.post(QStringLiteral("/b"), QJsonObject()));

        QCOMPARE(h.server.requests().size(), 2);
        QCOMPARE(h.server.requests()[0].header("Accept-Language"), QByteArray("fa"));
        QCOMPARE(h.server.requests()[1].header("Accept-Language"), QByteArray("en"));
    }

    void processHooksSeparateUsersAndHearOfRefusedSessions()
    {
        test::ScopedStores stores;
        test::runTask(TokenStore(stores.secure).writeSessionJson({{QStringLiteral("access_token"), QStringLiteral("abc")}}));
        test::LoopbackServer server;
        // Serves one request to /me; the reads of /feed fall through to the default answer set on
        // the next line.
        server.enqueue("/me", test::ScriptedResponse::withStatus(401));
        server.setDefault(test::ScriptedResponse::json("{}"));
        QString user = QStringLiteral("u1");
        int failures = 0;
        apiUserKeyProvider() = [&] { return std::optional<QString>(user); };
        apiAuthFailureHook() = [&] { ++failures; };
        ApiClient client(server.baseUrl().toString());

        auto first = client.get(QStringLiteral("/feed"));
        // The first read is still under way when the user changes. If the user were not part of
        // what makes two reads identical, the second would join the first and /feed would be asked
        // only once, giving u2 an answer fetched for u1.
        user = QStringLiteral("u2");
        auto second = client.get(QStringLiteral("/feed"));
        test::runTask(std::move(first));
        test::runTask(std::move(second));
        const auto refused = test::failureOf<ApiException>(client.get(QStringLiteral("/me")));
        // Both hooks capture locals by reference, so they are cleared before the first check that
        // could leave the function early.
        apiUserKeyProvider() = nullptr;
        apiAuthFailureHook() = nullptr;

        QCOMPARE(server.count("/feed"), 2);
        QVERIFY(refused);
        QCOMPARE(refused->statusCode(), 401);
        QCOMPARE(failures, 1);
    }

    void getRetriesTransientAnswersWithJitteredBackOff_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("502") << 502;
        QTest::newRow("503") << 503;
        QTest::newRow("504") << 504;
        QTest::newRow("429 without retry-after") << 429;
    }
    void getRetriesTransientAnswersWithJitteredBackOff()
    {
        QFETCH(int, status);
        Harness h;
        // Two refusals followed by an answer use up exactly the two retries a GET has.
        h.server.enqueue("/home", test::ScriptedResponse::withStatus(status));
        h.server.enqueue("/home", test::ScriptedResponse::withStatus(status));
        h.server.enqueue("/home", test::ScriptedResponse::json(R"({"ok":true})"));
        test::LogCapture log("zel.api");

        const QJsonObject result = test::runTask(h.client.get(QStringLiteral("/home")));

        QCOMPARE(result, (QJsonObject{{QStringLiteral("ok"), true}}));
        QCOMPARE(h.server.count("/home"), 3);
        const QByteArrayList ids = h.requestIds();
        // The attempts of one call share one request id, so the server's records and the log lines
        // can be matched to a single call.
        QCOMPARE(ids, QByteArrayList(3, ids.first()));
        QCOMPARE(h.sleeps.size(), 2);
        // The first wait lies between 250 and 500 ms and the second between 500 and 1000 ms: the
        // upper bound doubles with each retry, and the jitter takes away at most half of it.
        QVERIFY2(h.sleeps[0] >= 250ms && h.sleeps[0] <= 500ms, qPrintable(QString::number(h.sleeps[0].count())));
        QVERIFY2(h.sleeps[1] >= 500ms && h.sleeps[1] <= 1000ms, qPrintable(QString::number(h.sleeps[1].count())));
        const QString reason = QStringLiteral("HTTP %1").arg(status);
        // The expected lines are built from the sleeps that were really requested, so a log line
        // naming another duration than the one waited fails here.
        QCOMPARE(log.messages(), (QStringList{retryLine(1, "GET", "/home", h.sleeps[0], reason, ids.first()),
                                              retryLine(2, "GET", "/home", h.sleeps[1], reason, ids.first())}));
    }

    // What the user typed travels in the query; log lines show the path only.
    void retryLinesLeaveTheQueryOut()
    {
        Harness h;
        // The server matches on the path alone, so this answer also serves a request whose target
        // carries a query.
        h.server.enqueue("/search", test::ScriptedResponse::withStatus(503));
        h.server.enqueue("/search", test::ScriptedResponse::json(R"({"ok":true})"));
        test::LogCapture log("zel.api");

        test::runTask(h.client.get(QStringLiteral("/search?q=") + QString::fromLatin1(QUrl::toPercentEncoding("sara's diary"))));

        QCOMPARE(h.server.count("/search"), 2);
        QCOMPARE(log.messages(), (QStringList{retryLine(1, "GET", "/search", h.sleeps[0], "HTTP 503", h.requestIds().first())}));
    }

    void getGivesUpAfterTwoRetries()
    {
        Harness h;
        h.server.setDefault(test::ScriptedResponse::withStatus(503));

        const auto failure = test::failureOf<ApiException>(h.client.get(QStringLiteral("/home")));

        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 503);
        // The answer has no body to take a code from, so one is formed from the status.
        QCOMPARE(failure->code(), QStringLiteral("HTTP_503"));
        QCOMPARE(failure->text(), QStringLiteral("ApiException(503 HTTP_503)"));
        // One first attempt and two retries make three requests. The sleeps number one fewer, as
        // there is no wait after the last attempt.
        QCOMPARE(h.server.count("/home"), 3);
        QCOMPARE(h.sleeps.size(), 2);
        // The id of the last failed call is kept for the whole process, not per client. As the
        // attempts share an id, the first recorded one is enough to compare with.
        QCOMPARE(ApiClient::lastFailedRequestId(), std::optional(QString::fromLatin1(h.requestIds().first())));
    }

    void onlyGetIsRetried_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::newRow("post") << "post";
        QTest::newRow("postNoContent") << "postNoContent";
        QTest::newRow("delete") << "delete";
        QTest::newRow("patch") << "patch";
    }
    void onlyGetIsRetried()
    {
        QFETCH(QString, verb);
        Harness h;
        // A write may have taken effect before the 503 came back, so sending it again could carry
        // it out twice. A read has no such risk, which is why these verbs get one attempt and no
        // sleep.
        h.server.setDefault(test::ScriptedResponse::withStatus(503));

        const auto failure = test::failureOf<ApiException>(callVerb(h.client, verb, QStringLiteral("/x")));

        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 503);
        QCOMPARE(h.server.count("/x"), 1);
        QVERIFY(h.sleeps.isEmpty());
        QCOMPARE(ApiClient::lastFailedRequestId(), std::optional(QString::fromLatin1(h.requestIds().first())));
    }

    void retryAfterDecidesTheWait_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<int>("minWaitMs"); // -1: not retried
        QTest::addColumn<int>("maxWaitMs");
        // Surrounding blanks are ignored, and the wait is taken as given, without jitter: exactly
        // 5000 ms.
        QTest::newRow("5 s retries") << QByteArray(" 5 ") << 5000 << 5000;
        QTest::newRow("0 s retries at once") << QByteArray("0") << 0 << 0;
        // One second past the longest wait accepted above. The call then fails with the 429 at
        // once, neither waiting the six seconds nor falling back to a shorter wait.
        QTest::newRow("6 s is too long") << QByteArray("6") << -1 << -1;
        // A value that is not a whole number of zero or more counts as no Retry-After, so the
        // usual first wait of 250 to 500 ms applies.
        QTest::newRow("not a number") << QByteArray("soon") << 250 << 500;
        QTest::newRow("negative") << QByteArray("-1") << 250 << 500;
        QTest::newRow("fraction") << QByteArray("1.5") << 250 << 500;
    }
    void retryAfterDecidesTheWait()
    {
        QFETCH(QByteArray, retryAfter);
        QFETCH(int, minWaitMs);
        QFETCH(int, maxWaitMs);
        Harness h;
        auto tooMany = test::ScriptedResponse::withStatus(429);
        tooMany.headers = {{"Retry-After", retryAfter}};
        h.server.enqueue("/home", tooMany);
        // In the row that is not retried this answer stays unused, and the request count of 1
        // shows it.
        h.server.enqueue("/home", test::ScriptedResponse::json("{}"));

        const auto failure = test::failureOf<ApiException>(h.client.get(QStringLiteral("/home")));

        if (minWaitMs < 0) {
            QVERIFY(failure);
            QCOMPARE(failure->statusCode(), 429);
            QCOMPARE(h.server.count("/home"), 1);
            QVERIFY(h.sleeps.isEmpty());
            return;
        }
        QVERIFY(!failure);
        QCOMPARE(h.server.count("/home"), 2);
        // A sleep is noted even for "0", with a duration of 0 ms, so the count is the same in each
        // retried row.
        QCOMPARE(h.sleeps.size(), 1);
        QVERIFY(h.sleeps[0] >= milliseconds(minWaitMs) && h.sleeps[0] <= milliseconds(maxWaitMs));
    }

    void connectionFailuresBecomeNetworkExceptions_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<bool>("serverStopped"); // else it drops each connection
        QTest::addColumn<int>("attempts");
        QTest::newRow("get, dropped") << "get" << false << 3;
        QTest::newRow("get, refused") << "get" << true << 3;
        QTest::newRow("post, dropped") << "post" << false << 1;
        QTest::newRow("post, refused") << "post" << true << 1;
    }
    void connectionFailuresBecomeNetworkExceptions()
    {
        QFETCH(QString, verb);
        QFETCH(bool, serverStopped);
        QFETCH(int, attempts);
        Harness h;
        test::ScriptedResponse drop;
        drop.drop = true;
        h.server.setDefault(drop);
        // Stopped only now because the client took its address from the running server; its
        // connections then go to a port where nobody listens.
        if (serverStopped)
            h.server.stop();
        // Earlier cases may have left an id in this process-wide value, so the check below asks
        // for a change and not merely for a value.
        const std::optional<QString> failedBefore = ApiClient::lastFailedRequestId();
        test::LogCapture log("zel.api");

        const auto failure = test::failureOf<NetworkException>(callVerb(h.client, verb, QStringLiteral("/x")));

        QVERIFY(failure);
        QVERIFY(failure->text().startsWith(QLatin1String("NetworkException(")));
        // The exception keeps the original failure as its cause, so a caller can still tell a
        // broken connection from a time-out.
        QVERIFY_THROWS_EXCEPTION(TransportException, std::rethrow_exception(failure->cause()));
        // Three attempts give two sleeps and two log lines. A post gives none of either, and the
        // loop below then has nothing to check.
        QCOMPARE(h.sleeps.size(), attempts - 1);
        QCOMPARE(log.messages().size(), attempts - 1);
        for (const QString &line : log.messages())
            QVERIFY2(line.contains(QLatin1String(" (NetworkException(")), qPrintable(line));
        QVERIFY(ApiClient::lastFailedRequestId() != failedBefore);
        QVERIFY(kRequestIdPattern.match(ApiClient::lastFailedRequestId().value_or(QString())).hasMatch());
        // The HTTP stack itself may send a request again once when its fresh connection
        // closes before any answer, so the wire can show one request more than we tried.
        if (!serverStopped)
            QCOMPARE(ApiClient::lastFailedRequestId(), std::optional(QString::fromLatin1(h.requestIds().first())));
    }

    void timeOutCoversTheWholeExchange()
    {
        Harness h;
        h.server.route("/slow", [](const test::RecordedRequest &) {
            // The body is 12 + 40 + 2 = 54 bytes, which at 20 ms a byte takes over a second. That
            // is far beyond the 150 ms limit, although data keeps arriving all the time.
            auto trickle = test::ScriptedResponse::json(QByteArray(R"({"padding":")") + QByteArray(40, 'x') + "\"}");
            trickle.trickleMs = 20; // a byte every 20 ms keeps any inactivity limit happy
            return trickle;
        });

        const auto failure = test::failureOf<NetworkException>(h.client.get(QStringLiteral("/slow"), true, 150ms));

        QVERIFY(failure);
        QCOMPARE(failure->text(), QStringLiteral("NetworkException(GET /slow)"));
        QVERIFY_THROWS_EXCEPTION(TimeoutException, std::rethrow_exception(failure->cause()));
        // The limit applies to each attempt, and a time-out is retried like other network
        // failures, so a GET that times out is sent three times.
        QCOMPARE(h.server.count("/slow"), 3);
    }

    void unauthorizedCallsRefreshOnce_data()
    {
        QTest::addColumn<bool>("tokenStored");
        QTest::addColumn<QString>("refresher"); // "none", "true", "false"
        QTest::addColumn<bool>("serverAcceptsNewToken");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<int>("authFailures");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("refreshed and accepted") << true << "true" << true << 2 << 1 << 0 << true;
        // The refresh succeeds, but the new token is refused too. The call is repeated once and
        // then reported as an auth failure; a second refresh here could go round for ever.
        QTest::newRow("refused again") << true << "true" << false << 2 << 1 << 1 << false;
        // When the refresher answers false, the call is not repeated, and the session counts as
        // refused.
        QTest::newRow("refresh fails") << true << "false" << true << 1 << 1 << 1 << false;
        QTest::newRow("no refresher") << true << "none" << true << 1 << 0 << 1 << false;
        // A refresh is still tried, but its failure is not reported as an auth failure: no token
        // went out, so no session was refused.
        QTest::newRow("no token sent") << false << "false" << true << 1 << 1 << 0 << false;
    }
    void unauthorizedCallsRefreshOnce()
    {
        QFETCH(bool, tokenStored);
        QFETCH(QString, refresher);
        QFETCH(bool, serverAcceptsNewToken);
        QFETCH(int, requests);
        QFETCH(int, refreshes);
        QFETCH(int, authFailures);
        QFETCH(bool, succeeds);
        Harness h;
        if (!tokenStored)
            h.token.reset();
        h.server.route("/me", [&](const test::RecordedRequest &request) {
            const bool accepted = serverAcceptsNewToken && request.header("Authorization") == "Bearer token-2";
            return accepted ? test::ScriptedResponse::json(R"({"id":"u1"})") : test::ScriptedResponse::withStatus(401);
        });
        int refreshCount = 0;
        if (refresher != QLatin1String("none")) {
            h.client.setRefresher([&]() -> QCoro::Task<bool> {
                ++refreshCount;
                // The token changes even when the refresher answers false. The single request in
                // the "refresh fails" row therefore shows that the client goes by the answer and
                // not by the changed token.
                h.token = QStringLiteral("token-2");
                co_return refresher == QLatin1String("true");
            });
        }

        const auto failure = test::failureOf<ApiException>(h.client.get(QStringLiteral("/me")));

        QCOMPARE(!failure, succeeds);
        if (failure)
            QCOMPARE(failure->statusCode(), 401);
        QCOMPARE(h.server.count("/me"), requests);
        // The repeat after a refresh belongs to the same call, so it keeps the request id.
        QCOMPARE(h.requestIds(), QByteArrayList(requests, h.requestIds().first()));
        QCOMPARE(refreshCount, refreshes);
        QCOMPARE(h.authFailures, authFailures);
    }

    // A refresh that could not ask the service says nothing about the session.
    void aRefreshThatFailsToAnswerFailsTheCallAndKeepsTheSession()
    {
        Harness h;
        h.server.route("/me", [](const test::RecordedRequest &request) {
            return request.header("Authorization") == "Bearer token-2" ? test::ScriptedResponse::json(R"({"id":"u1"})")
                                                                       : test::ScriptedResponse::withStatus(401);
        });
        int refreshes = 0;
        h.client.setRefresher([&]() -> QCoro::Task<bool> {
            // Only the first run throws. A thrown error differs from answering false: false means
            // the session was refused, while an error leaves that open, so the auth-failure
            // callback must stay silent.
            if (++refreshes == 1)
                throw NetworkException(std::make_exception_ptr(TransportException(QStringLiteral("offline"))));
            h.token = QStringLiteral("token-2");
            co_return true;
        });

        // The refresher's exception reaches the caller as the failure of the call itself, and /me
        // is not asked again.
        QVERIFY(test::failureOf<NetworkException>(h.client.postNoContent(QStringLiteral("/me"))));
        QCOMPARE(h.authFailures, 0);
        QCOMPARE(h.server.count("/me"), 1);

        // The failed refresh is not remembered: the next refusal starts a new one, the second run,
        // and the call then succeeds with token-2.
        QCOMPARE(test::runTask(h.client.postNoContent(QStringLiteral("/me"))).value("id").toString(), QStringLiteral("u1"));
        QCOMPARE(refreshes, 2);
        QCOMPARE(h.authFailures, 0);
    }

    void concurrentUnauthorizedCallsShareOneRefresh()
    {
        Harness h;
        ChangeNotifier gate;
        int refreshes = 0;
        renewOnlyWhenOpened(h, gate, refreshes);

        std::vector<QCoro::Task<QJsonObject>> calls;
        // Posts are used because identical reads under way at once would be joined into one
        // request, and there would be no ten refusals to share a refresh.
        for (int i = 0; i < 10; ++i)
            calls.push_back(h.client.postNoContent(QStringLiteral("/me")));
        // The gate stays shut until the server has seen the ten calls, so each of them went out
        // with token-1.
        QTRY_COMPARE(h.server.count("/me"), 10);
        // A refusal that reaches its caller after the refresh has ended tries the new
        // token instead of refreshing again.
        emit gate.changed();
        for (auto &call : calls)
            test::runTask(std::move(call));

        QCOMPARE(refreshes, 1);
        // Ten refused requests plus ten repeats with the new token.
        QCOMPARE(h.server.count("/me"), 20);
        QCOMPARE(h.authFailures, 0);
    }

    // A refresh asked for outside a call (a download's confirmation, a checkout) and the
    // refresh of a refused call are one flight, whichever starts it: the service turns a
    // refresh token over, so a second refresh with it would be refused and end the session.
    void aRefreshAskedForByHandSharesTheCallsFlight_data()
    {
        QTest::addColumn<bool>("askedFirst");
        QTest::newRow("asked for before the refusal") << true;
        QTest::newRow("asked for during the call's refresh") << false;
    }
    void aRefreshAskedForByHandSharesTheCallsFlight()
    {
        QFETCH(bool, askedFirst);
        Harness h;
        ChangeNotifier gate;
        int refreshes = 0;
        renewOnlyWhenOpened(h, gate, refreshes);

        // Held in an optional because creating the task already starts the refresh; each row has
        // to choose the moment.
        std::optional<QCoro::Task<bool>> asked;
        if (askedFirst)
            asked = h.client.refreshSession();
        QCoro::Task<QJsonObject> call = h.client.postNoContent(QStringLiteral("/me"));
        QTRY_COMPARE(h.server.count("/me"), 1);
        // When the call comes first, its refresh must be running before one is asked for by hand,
        // or the order this row is about would not be certain. In the other row the count is
        // already 1 by now.
        QTRY_COMPARE(refreshes, 1);
        if (!askedFirst)
            asked = h.client.refreshSession();
        emit gate.changed();

        // Both sides wait on the same run, so one opening of the gate has to finish both: the
        // request by hand gets true, and the call gets its answer.
        QVERIFY(test::runTask(std::move(*asked)));
        QCOMPARE(test::runTask(std::move(call)).value("id").toString(), QStringLiteral("u1"));
        QCOMPARE(refreshes, 1);
        QCOMPARE(h.authFailures, 0);
    }

    // The answer to a call comes after a refresh renewed its token: the call tries the new
    // token; it neither refreshes again nor ends the session.
    void aRefusalOfAReplacedTokenTriesTheNewOne()
    {
        Harness h;
        h.server.route("/me", [&h](const test::RecordedRequest &request) {
            if (request.header("Authorization") == "Bearer token-2")
                return test::ScriptedResponse::json(R"({"id":"u1"})");
            // Replaced while the refused request is being answered, so by the time the client
            // reads the 401, the stored token is no longer the one it sent.
            h.token = QStringLiteral("token-2");
            return test::ScriptedResponse::withStatus(401);
        });
        int refreshes = 0;
        h.client.setRefresher([&]() -> QCoro::Task<bool> {
            ++refreshes;
            co_return true;
        });

        QCOMPARE(test::runTask(h.client.postNoContent(QStringLiteral("/me"))).value("id").toString(), QStringLiteral("u1"));
        // The refresher is set and would answer true, so a count of 0 shows that the client
        // compared the tokens before thinking of a refresh. The second request then carries
        // token-2.
        QCOMPARE(refreshes, 0);
        QCOMPARE(h.server.count("/me"), 2);
        QCOMPARE(h.authFailures, 0);
    }

    void anonymousPostRefusedNeitherRefreshesNorSignsOut()
    {
        Harness h;
        h.server.setDefault(test::ScriptedResponse::withStatus(401));
        int refreshes = 0;
        h.client.setRefresher([&]() -> QCoro::Task<bool> {
            ++refreshes;
            co_return true;
        });

        // No token goes out with a plain post, so its 401 says nothing about the session, for
        // example when a password is wrong. The refresher is set up only to prove that it is left
        // alone.
        const auto failure = test::failureOf<ApiException>(h.client.post(QStringLiteral("/auth/login"), QJsonObject{}));

        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 401);
        QCOMPARE(h.server.count("/auth/login"), 1);
        QVERIFY(!h.server.requests().first().hasHeader("Authorization"));
        QCOMPARE(refreshes, 0);
        QCOMPARE(h.authFailures, 0);
    }

    void identicalConcurrentReadsShareOneRequest_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("requests");
        // Two reads are identical when path and query, user, profile and the choice of sending a
        // token agree. The other rows change one of these each and expect a second request.
        QTest::newRow("same read") << "same" << 1;
        QTest::newRow("anonymous") << "anonymous" << 2;
        QTest::newRow("other profile") << "profile" << 2;
        QTest::newRow("other user") << "user" << 2;
        QTest::newRow("other path") << "path" << 2;
    }
    void identicalConcurrentReadsShareOneRequest()
    {
        QFETCH(QString, second);
        QFETCH(int, requests);
        Harness h;
        int served = 0;
        h.server.setDefault(test::ScriptedResponse::json("{}"));
        h.server.route("/home", [&](const test::RecordedRequest &) {
            // The counter makes each answer different, {"n":1} and then {"n":2}, so equal results
            // can only come from a shared request.
            return test::ScriptedResponse::json(QByteArray(R"({"n":)") + QByteArray::number(++served) + "}");
        });

        auto first = h.client.get(QStringLiteral("/home"), true, 5s);
        // Changed after the first read has started, so the two reads differ in just this one
        // respect.
        if (second == QLatin1String("profile"))
            h.profileId = QStringLiteral("p2");
        if (second == QLatin1String("user"))
            h.userKey = QStringLiteral("u2");
        auto other = h.client.get(second == QLatin1String("path") ? QStringLiteral("/home?page=2") : QStringLiteral("/home"),
                                  second != QLatin1String("anonymous"));
        const QJsonObject firstResult = test::runTask(std::move(first));
        const QJsonObject otherResult = test::runTask(std::move(other));

        QCOMPARE(h.server.requests().size(), requests);
        QCOMPARE(firstResult == otherResult, requests == 1);
        // Only reads under way are shared. Once they are done nothing is kept, and the same path
        // is asked for again, adding one request.
        test::runTask(h.client.get(QStringLiteral("/home")));
        QCOMPARE(h.server.requests().size(), requests + 1);
    }

    void sharedReadFailsEveryCaller()
    {
        Harness h;
        // A 404 is not among the retried statuses, so the single request counted below stands for
        // both callers and not for one attempt out of several.
        h.server.setDefault(test::ScriptedResponse::withStatus(404));
        auto first = h.client.get(QStringLiteral("/gone"));
        auto second = h.client.get(QStringLiteral("/gone"));

        QVERIFY(test::failureOf<ApiException>(std::move(first)));
        QVERIFY(test::failureOf<ApiException>(std::move(second)));
        QCOMPARE(h.server.count("/gone"), 1);
    }

    void errorBodiesAreRead_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message"); // null: none
        QTest::addColumn<QStringList>("details"); // "field=message|message"
        QTest::addColumn<QString>("firstDetail");
        QTest::addColumn<bool>("hasRawBody");
        // Entries that are not strings are dropped, so the 3 disappears, and a field whose value
        // is not a list, such as x, is left out altogether.
        QTest::newRow("service error") << 400
                                       << QByteArray(R"({"code":"INVALID","message":"Bad","details":{"email":["taken",3],"x":"y"}})")
                                       << "INVALID" << "Bad" << QStringList{"email=taken"} << "taken" << true;
        // The empty list of a stays in the details, but the search for a first message moves on to
        // b and finds "one". With no message in the body, the status text "Conflict" takes its
        // place.
        QTest::newRow("first non-empty list") << 409 << QByteArray(R"({"code":"C","details":{"a":[],"b":["one","two"]}})")
                                              << "C" << "Conflict" << QStringList{"a=", "b=one|two"} << "one" << true;
        // The list loses its only entry because 1 is not a string. The field itself remains with
        // an empty list, and there is no first message.
        QTest::newRow("only empty lists") << 409 << QByteArray(R"({"details":{"a":[1]}})") << "HTTP_409" << "Conflict"
                                          << QStringList{"a="} << QString() << true;
        // Members of the wrong type count as absent, so code and message fall back to the status.
        // The body is still a JSON object and is kept as the raw body.
        QTest::newRow("fields of other types") << 403 << QByteArray(R"({"code":5,"message":null,"details":[]})")
                                               << "HTTP_403" << "Forbidden" << QStringList() << QString() << true;
        QTest::newRow("html") << 502 << QByteArray("<html><body>Bad gateway</body></html>") << "HTTP_502"
                              << "Bad Gateway" << QStringList() << QString() << false;
        // Valid JSON, but not an object, so it is treated like the html row: no raw body, and the
        // rest comes from the status.
        QTest::newRow("list") << 500 << QByteArray("[1]") << "HTTP_500" << "Internal Server Error" << QStringList()
                              << QString() << false;
        QTest::newRow("empty") << 404 << QByteArray() << "HTTP_404" << "Not Found" << QStringList() << QString() << false;
    }
    void errorBodiesAreRead()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QStringList, details);
        QFETCH(QString, firstDetail);
        QFETCH(bool, hasRawBody);
        Harness h;
        h.server.setDefault(test::ScriptedResponse::withStatus(status, body));

        // A post is used because a GET would be retried on the 502 row before it failed.
        const auto failure = test::failureOf<ApiException>(h.client.post(QStringLiteral("/x")));

        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), status);
        QCOMPARE(failure->code(), code);
        QCOMPARE(failure->message().value_or(QString()), message);
        QStringList gotDetails;
        for (const auto &[field, messages] : failure->details().value_or(ApiErrorDetails()))
            gotDetails << field + QLatin1Char('=') + messages.join(QLatin1Char('|'));
        QCOMPARE(gotDetails, details);
        QCOMPARE(failure->firstDetailMessage().value_or(QString()), firstDetail);
        QCOMPARE(failure->rawBody().has_value(), hasRawBody);
        if (hasRawBody)
            QCOMPARE(QJsonDocument(*failure->rawBody()), QJsonDocument::fromJson(body));
    }

    void successBodiesAreObjects_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected"); // empty: FormatException
        QTest::newRow("object") << 200 << QByteArray(R"({"a":1})") << QByteArray(R"({"a":1})");
        // Callers get an object in each successful case: a list, number, text or null is wrapped
        // under "data", while an object is passed on as it is.
        QTest::newRow("list") << 200 << QByteArray("[1,2]") << QByteArray(R"({"data":[1,2]})");
        QTest::newRow("number") << 201 << QByteArray("5") << QByteArray(R"({"data":5})");
        QTest::newRow("text") << 200 << QByteArray(R"("ok")") << QByteArray(R"({"data":"ok"})");
        QTest::newRow("null") << 200 << QByteArray("null") << QByteArray(R"({"data":null})");
        // An empty body gives an empty object, with status 200 as well as 204, and is not treated
        // as malformed.
        QTest::newRow("empty 204") << 204 << QByteArray() << QByteArray("{}");
        QTest::newRow("empty 200") << 200 << QByteArray() << QByteArray("{}");
        QTest::newRow("malformed") << 200 << QByteArray(R"({"a":)") << QByteArray();
        QTest::newRow("two values") << 200 << QByteArray("1,2") << QByteArray();
        QTest::newRow("html") << 200 << QByteArray("<html></html>") << QByteArray();
    }
    void successBodiesAreObjects()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        Harness h;
        h.server.setDefault(test::ScriptedResponse::withStatus(status, body));

        // An empty expectation marks the rows that must fail. Rows whose result is an empty object
        // say "{}", so the two cannot be confused.
        if (expected.isEmpty()) {
            QVERIFY(test::failureOf<FormatException>(h.client.get(QStringLiteral("/x"))));
            // A body that cannot be parsed is not a passing fault like a 503, so even a GET is
            // sent only once.
            QCOMPARE(h.server.count("/x"), 1);
            return;
        }
        QCOMPARE(test::runTask(h.client.get(QStringLiteral("/x"))), QJsonDocument::fromJson(expected).object());
    }

    void aBodyThatIsNotJsonLeavesALineWithoutQueryOrToken()
    {
        Harness h;
        h.server.setDefault(test::ScriptedResponse::withStatus(200, "<html>Sign in to the portal</html>"));
        test::LogCapture log("zel.api");

        const auto failure = test::failureOf<FormatException>(h.client.get(QStringLiteral("/search?q=mina&sig=s3cr3t")));

        QVERIFY(failure);
        QVERIFY(!failure->text().contains("s3cr3t"));
        // filter() keeps the lines containing the text, so other lines of the same category do not
        // upset the count.
        const QStringList lines = log.messages().filter("not JSON");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("HTTP 200 GET /search:"), qPrintable(lines.first()));
        // Each word stands for one source that must stay out of the line: the question mark and
        // the next two for the query, token-1 for the Authorization header, and portal for the
        // body of the answer.
        for (const char *secret : {"?", "mina", "s3cr3t", "token-1", "portal"})
            QVERIFY2(!lines.first().contains(QLatin1String(secret)), secret);
    }

    // An answer beyond any page is refused as it arrives, and not asked for again.
    void anAnswerFarTooLargeIsRefused()
    {
        Harness h;
        QByteArray huge = "{\"items\":[\"";
        // The text alone is 1024 bytes over the limit, and the whole is well-formed JSON, so the
        // size is the one reason left for refusing it.
        huge.append(QByteArray(ApiClient::maxResponseBytes + 1024, 'x'));
        huge.append("\"]}");
        h.server.setDefault(test::ScriptedResponse::withStatus(200, huge));
        test::LogCapture log("zel.api");

        QVERIFY(test::failureOf<FormatException>(h.client.get(QStringLiteral("/search?q=mina"))));
        QCOMPARE(h.server.count("/search"), 1);
        const QStringList lines = log.messages().filter("refused");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(!lines.first().contains("mina"), qPrintable(lines.first()));
    }

    void dotSegmentsNeverLeaveTheClient_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << "/media/../playback";
        // %2E decodes to a dot in either letter case, so this segment is ".." too. It has to be
        // recognised before the request is sent, as a server may decode it and climb a level.
        QTest::newRow("encoded parent") << "/media/%2E%2e/playback";
        QTest::newRow("current") << "/media/./x";
        QTest::newRow("trailing") << "/media/..";
    }
    void dotSegmentsNeverLeaveTheClient()
    {
        QFETCH(QString, path);
        Harness h;
        h.server.setDefault(test::ScriptedResponse::json("{}"));

        QVERIFY(test::failureOf<FormatException>(h.client.get(path)));
        QVERIFY(test::failureOf<FormatException>(h.client.post(path)));
        // The paths fail before a connection carries anything, for get and post alike.
        QVERIFY(h.server.requests().isEmpty());
        // Only a whole segment of one or two dots is refused: "a..b" merely contains dots, and the
        // "../y" stands in the query, where it does not move the path.
        test::runTask(h.client.get(QStringLiteral("/media/a..b/x?next=../y")));
        QCOMPARE(h.server.requests().size(), 1);
    }

    void redirectsNeverCarryTheTokenElsewhere()
    {
        Harness h;
        test::LoopbackServer elsewhere;
        elsewhere.setDefault(test::ScriptedResponse::json("{}"));
        auto moved = test::ScriptedResponse::withStatus(302);
        // The second server listens on another port, which makes it a different origin although
        // the host is the same.
        moved.headers = {{"Location", elsewhere.baseUrl().toEncoded() + "/me"}};
        h.server.enqueue("/me", moved);
        auto movedHere = test::ScriptedResponse::withStatus(302);
        // A relative target stays on the same server, so this redirect is followed and the token
        // goes along.
        movedHere.headers = {{"Location", "/v2/me"}};
        h.server.enqueue("/old", movedHere);
        h.server.route("/v2/me", [](const test::RecordedRequest &) { return test::ScriptedResponse::json(R"({"id":"u1"})"); });

        // The authenticated post is answered with the foreign redirect. The client fails the call
        // and does not follow it, so the other server sees no request at all, with or without a
        // token.
        QVERIFY(test::failureOf<NetworkException>(h.client.post(QStringLiteral("/me"), std::nullopt, true)));
        QVERIFY(elsewhere.requests().isEmpty());
        QCOMPARE(test::runTask(h.client.get(QStringLiteral("/old"))), (QJsonObject{{QStringLiteral("id"), QStringLiteral("u1")}}));
        QCOMPARE(h.server.requests().last().header("Authorization"), QByteArray("Bearer token-1"));
    }

    void callsOutliveTheirClient()
    {
        test::LoopbackServer server;
        auto slow = test::ScriptedResponse::json(R"({"a":1})");
        // The delay keeps the answer outstanding while the client is destroyed below; an instant
        // answer might hide a call that still needs its client.
        slow.delayMs = 50;
        server.setDefault(slow);
        auto client = std::make_unique<ApiClient>(server.baseUrl().toString());

        auto call = client->get(QStringLiteral("/x"), false);
        // The running call must hold for itself what it needs to finish, because its client is
        // gone before the answer arrives.
        client.reset();

        QCOMPARE(test::runTask(std::move(call)), (QJsonObject{{QStringLiteral("a"), 1}}));
    }
};

// These cases need an event loop for sockets and timers but no widgets, so the main without a GUI
// application is enough.
QTEST_GUILESS_MAIN(ApiClientTest)
#include "tst_api_client.moc"

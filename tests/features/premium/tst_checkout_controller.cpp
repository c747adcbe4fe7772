/*
 * Runs the checkout flow against a loopback HTTP server, from the first request through status
 * polling to the final result, with time under the test's control. A shared fixture installs the
 * app-wide client, repositories and analytics, and scripts what the service answers. Each flow
 * starts as a coroutine held by a probe, and the fixture's finish() moves the fake clock one poll
 * interval at a time until that coroutine ends. The tests then compare the controller's state with
 * what the server, the browser port and the analytics backend recorded. Answers must be queued
 * before the controller starts, because the flow asks for them at once.
 */
#include "core/analytics/AnalyticsService.h"
#include "core/network/ApiClient.h"
#include "FakeClock.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/RemoteAuthRepository.h"
#include "features/premium/controllers/CheckoutController.h"
#include "features/premium/data/RemoteCheckoutRepository.h"
#include "LoopbackServer.h"
#include "RecordingAnalytics.h"
#include "RecordingLinkPort.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "TaskProbe.h"

#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace zel::test;
using namespace std::chrono_literals;

namespace {

// The payment id is "pay/7", so its slash has to reach the server as %2F and stay inside one path
// segment. The same path is used for the route and for counting polls, so an id sent unescaped
// would show up as a wrong count.
const QByteArray kStatusPath = "/subscription/checkout/pay%2F7";

// Only the access token varies. It serves both as the stored session ("a-1") and as the refresh
// answer ("a-2"), so the token held at the end tells whether a refresh took place.
QByteArray sessionJson(const QString &access)
{
    return QJsonDocument(QJsonObject{{"access_token", access}, {"refresh_token", "r-1"}, {"user_id", "u-7"},
                                     {"display_name", "Sara"}, {"email", "sara@example.com"}})
        .toJson(QJsonDocument::Compact);
}

// With an empty redirect the key is left out altogether, so the reader meets a missing page and
// not an empty one.
QByteArray checkoutJson(const QString &status, const QString &redirect = {})
{
    QJsonObject json{{"payment_id", "pay/7"}, {"plan_id", "yearly"}, {"gateway", "zp"}, {"status", status}};
    if (!redirect.isEmpty())
        json.insert("redirect_url", redirect);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// The service on loopback behind the app's own client and session repository, an
// analytics service over a recording backend, a recording browser and the fake clock.
struct CheckoutFixture {
    // Member order matters here: the client needs the server's address, the repository needs the
    // client and the analytics service needs its gateway, so each is declared after what it uses
    // and destroyed before it.
    FakeClock clock;
    ScopedStores stores;
    LoopbackServer server;
    ApiClient client{server.baseUrl().toString()};
    RemoteCheckoutRepository checkout{client};
    RecordingAnalyticsGateway gateway;
    std::unique_ptr<AnalyticsService> analytics = AnalyticsService::init(true, gateway);
    RecordingLinkPort browser;
    // Built in the constructor body, since the stored session has to be written before it is
    // restored.
    std::unique_ptr<RemoteAuthRepository> auth;
    // The fake clock's time at each status request, from which the spacing of the polls is
    // checked.
    QList<QDateTime> statusTimes;
    QStringList statuses; // answered in turn; the last one repeats

    CheckoutFixture()
    {
        setAppApiClient(&client);
        setAppCheckoutRepository(&checkout);
        setAppAnalytics(analytics.get());
        // Must come before restore(), which picks this session up; the tests that end without a
        // payment expect "a-1" to be still in place.
        runTask(stores.secure.write(TokenStore::kSessionKey, QString::fromUtf8(sessionJson("a-1"))));
        auth = std::make_unique<RemoteAuthRepository>(client, DeviceIdentity(stores.preferences), TokenStore(stores.secure));
        runTask(auth->restore());
        setAppAuthRepository(auth.get());
        server.route("/auth/refresh", [](const RecordedRequest &) { return ScriptedResponse::json(sessionJson("a-2")); });
        server.route(kStatusPath, [this](const RecordedRequest &) {
            statusTimes.append(clock.now());
            // With {"pending", "initiated", "paid"} the first two requests take an entry each, and
            // the third finds one left and reads it without removing it, so later requests would
            // get "paid" too. An empty list means pending for ever, which the timeout test relies
            // on.
            const QString status = statuses.isEmpty() ? QStringLiteral("pending") : statuses.size() > 1 ? statuses.takeFirst() : statuses.first();
            // "500" is not a payment status but a marker that makes the server answer with that
            // HTTP error.
            return status == QLatin1String("500") ? ScriptedResponse::withStatus(500) : ScriptedResponse::json(checkoutJson(status));
        });
    }
    // The app-wide pointers refer to members of this fixture. This body runs before the members
    // are destroyed, so clearing them here keeps them from dangling into the next test.
    ~CheckoutFixture()
    {
        setAppAuthRepository(nullptr);
        setAppAnalytics(nullptr);
        setAppCheckoutRepository(nullptr);
        setAppApiClient(nullptr);
    }

    // Runs the flow to its end, letting the clock pass over each wait between polls.
    void finish(TaskProbe<bool> &probe)
    {
        while (!probe.finished()) {
            // Waiting turns the event loop, which lets the loopback requests complete. The clock
            // may move only once the flow has set its timer: an earlier step would release nothing
            // and would stretch the measured gap between polls. If neither condition comes true in
            // time, the check fails and leaves the loop instead of hanging.
            QVERIFY(QTest::qWaitFor([&] { return probe.finished() || clock.activeTimersDueWithin(CheckoutController::pollInterval) > 0; }));
            if (!probe.finished())
                clock.advance(CheckoutController::pollInterval);
        }
    }
    QStringList events() const
    {
        QStringList names;
        // Other kinds of recorded call are skipped; the order of the events is kept, as the tests
        // compare whole lists.
        for (const auto &call : gateway.sink->calls) {
            if (call.what == QLatin1String("event"))
                names << call.name;
        }
        return names;
    }
};

}

// QTest carries data columns through Qt's meta-type system, which has to know this optional type.
Q_DECLARE_METATYPE(std::optional<CheckoutFailureReason>)

class CheckoutControllerTest : public QObject {
    Q_OBJECT
private slots:
    void readsSessions_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("redirect");
        // The slashes are escaped as JSON allows, so the reader must give back the plain address.
        QTest::newRow("paid") << QByteArray("{\"payment_id\":\"p\",\"status\":\"paid\",\"redirect_url\":\"https:\\/\\/x\"}")
                              << int(CheckoutStatus::paid) << "https://x";
        QTest::newRow("refunded") << QByteArray(R"({"payment_id":"p","status":"refunded"})") << int(CheckoutStatus::refunded) << "";
        // Matching is case-sensitive: "PAID" is unknown, and an unknown status reads as failed,
        // never as paid.
        QTest::newRow("unknown status") << QByteArray(R"({"payment_id":"p","status":"PAID"})") << int(CheckoutStatus::failed) << "";
        QTest::newRow("no status") << QByteArray(R"({"payment_id":7})") << int(CheckoutStatus::failed) << "";
    }
    void readsSessions()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, status);
        QFETCH(QString, redirect);
        const CheckoutSession session = checkoutSessionFromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(int(session.status), status);
        // A missing redirect becomes an empty string here, which is how the rows write it.
        QCOMPARE(session.redirectUrl.value_or(QString()), redirect);
    }

    void endsAsTheServiceSays_data()
    {
        QTest::addColumn<ScriptedResponse>("start");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<std::optional<CheckoutFailureReason>>("failure");
        QTest::addColumn<int>("statusRequests");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("events");

        const QString page = QStringLiteral("https://pay.example/p/7");
        const QStringList begun{"begin_checkout"};
        const QStringList bought{"begin_checkout", "purchase"};
        const std::optional<CheckoutFailureReason> none;
        // A page is offered, yet nothing is opened and nothing polled: a paid first answer settles
        // the flow.
        QTest::newRow("paid at start") << ScriptedResponse::json(checkoutJson("paid", page)) << QStringList() << true
                                       << true << none << 0 << QStringList() << bought;
        // Both "pending" and "initiated" keep the polling going, so the third answer ends it after
        // exactly three requests.
        QTest::newRow("paid on the third poll")
            << ScriptedResponse::json(checkoutJson("pending", page)) << QStringList{"pending", "initiated", "paid"} << true
            << true << none << 3 << QStringList{page} << bought;
        // Without a page the browser step is skipped and the flow goes straight to polling.
        QTest::newRow("no payment page") << ScriptedResponse::json(checkoutJson("initiated")) << QStringList{"paid"} << true
                                         << true << none << 1 << QStringList() << bought;
        QTest::newRow("declined at start") << ScriptedResponse::json(checkoutJson("failed", page)) << QStringList() << true
                                           << false << std::optional(CheckoutFailureReason::gatewayDeclined) << 0
                                           << QStringList() << begun;
        QTest::newRow("unknown status at start") << ScriptedResponse::json(checkoutJson("settled", page)) << QStringList()
                                                 << true << false << std::optional(CheckoutFailureReason::gatewayDeclined)
                                                 << 0 << QStringList() << begun;
        QTest::newRow("refunded while polling") << ScriptedResponse::json(checkoutJson("pending")) << QStringList{"refunded"}
                                                << true << false << std::optional(CheckoutFailureReason::gatewayDeclined)
                                                << 1 << QStringList() << begun;
        // The address is refused before the browser is asked, so the list of opened pages stays
        // empty. In the row where the browser does not open, the page is listed, because there the
        // port was asked and said no.
        QTest::newRow("http payment page") << ScriptedResponse::json(checkoutJson("pending", "http://pay.example/p/7"))
                                           << QStringList() << true << false
                                           << std::optional(CheckoutFailureReason::redirectUnavailable) << 0
                                           << QStringList() << begun;
        QTest::newRow("custom scheme payment page")
            << ScriptedResponse::json(checkoutJson("pending", "zelpay://open?p=7")) << QStringList() << true << false
            << std::optional(CheckoutFailureReason::redirectUnavailable) << 0 << QStringList() << begun;
        QTest::newRow("browser does not open") << ScriptedResponse::json(checkoutJson("pending", page)) << QStringList()
                                               << false << false
                                               << std::optional(CheckoutFailureReason::redirectUnavailable) << 0
                                               << QStringList{page} << begun;
        // The opening request itself fails, so there is no session and not even begin_checkout is
        // recorded.
        QTest::newRow("locked") << ScriptedResponse::json(R"({"code":"SUBSCRIPTION_LOCKED"})", 403) << QStringList() << true
                                << false << std::optional(CheckoutFailureReason::locked) << 0 << QStringList()
                                << QStringList();
        // This code has no failure reason of its own here: it ends as a network failure, and the
        // other payment, "pay/6", is not polled.
        QTest::newRow("payment in progress")
            << ScriptedResponse::json(R"({"code":"PAYMENT_IN_PROGRESS","payment_id":"pay/6"})", 409) << QStringList() << true
            << false << std::optional(CheckoutFailureReason::network) << 0 << QStringList() << QStringList();
        // One failed status request ends the flow; it is not tried again.
        QTest::newRow("status fails") << ScriptedResponse::json(checkoutJson("pending")) << QStringList{"500"} << true
                                      << false << std::optional(CheckoutFailureReason::network) << 1 << QStringList()
                                      << begun;
    }
    void endsAsTheServiceSays()
    {
        QFETCH(ScriptedResponse, start);
        QFETCH(QStringList, statuses);
        QFETCH(bool, browserOpens);
        QFETCH(bool, paid);
        QFETCH(std::optional<CheckoutFailureReason>, failure);
        QFETCH(int, statusRequests);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, events);

        CheckoutFixture f;
        f.server.enqueue("/subscription/checkout", start);
        f.statuses = statuses;
        f.browser.answer = browserOpens;
        CheckoutController controller;
        TaskProbe<bool> probe(controller.start("yearly", "usd", 15.0));
        f.finish(probe);

        QCOMPARE(probe.value(), std::optional(paid));
        QCOMPARE(controller.state(), paid ? CheckoutFlowState::success : CheckoutFlowState::failure);
        QCOMPARE(controller.failure(), failure);
        QCOMPARE(f.server.count(kStatusPath), statusRequests);
        QCOMPARE(f.browser.opened, opened);
        // Analytics deliver through their own queue.
        QTRY_COMPARE(f.events(), events);
        // The entitlement comes back from the service, and only after a payment.
        QCOMPARE(f.server.count("/auth/refresh"), paid ? 1 : 0);
        QCOMPARE(f.auth->currentSession()->accessToken, paid ? QStringLiteral("a-2") : QStringLiteral("a-1"));
        // The opening request has to be the first one the server saw, so restoring the session
        // must not send any. Its body holds the plan alone: the currency and price given to
        // start() are not sent to the service.
        const RecordedRequest &opening = f.server.requests().first();
        QCOMPARE(opening.method, QByteArray("POST"));
        QCOMPARE(QJsonDocument::fromJson(opening.body).object(), (QJsonObject{{"plan_id", "yearly"}}));
        if (paid) {
            const RecordedAnalyticsCall *purchase = f.gateway.sink->lastEvent("purchase");
            QCOMPARE(purchase->parameter("transaction_id").toString(), QStringLiteral("pay/7"));
            // The flow was started with "usd"; the purchase event carries it in upper case.
            QCOMPARE(purchase->parameter("currency").toString(), QStringLiteral("USD"));
        }
    }

    void givesUpAfterThirtyPollsTwoSecondsApart()
    {
        CheckoutFixture f;
        f.server.enqueue("/subscription/checkout", ScriptedResponse::json(checkoutJson("pending")));
        CheckoutController controller;
        TaskProbe<bool> probe(controller.start("monthly"));
        f.finish(probe);

        QCOMPARE(probe.value(), std::optional(false));
        QCOMPARE(controller.failure(), std::optional(CheckoutFailureReason::timeout));
        // The count and the gap are written as plain numbers, so a changed constant in the
        // controller fails here. Thirty polls have 29 gaps of 2000 ms, 58 s from the first to the
        // last.
        QCOMPARE(f.statusTimes.size(), 30);
        for (qsizetype i = 1; i < f.statusTimes.size(); ++i)
            QCOMPARE(f.statusTimes.at(i - 1).msecsTo(f.statusTimes.at(i)), 2000);
        QCOMPARE(f.server.count("/auth/refresh"), 0);
    }

    void disposingStopsThePolling()
    {
        CheckoutFixture f;
        f.server.enqueue("/subscription/checkout", ScriptedResponse::json(checkoutJson("pending")));
        CheckoutController controller;
        TaskProbe<bool> probe(controller.start("monthly"));
        // Waits until the flow rests on its timer, so that disposal hits it between two polls.
        QVERIFY(QTest::qWaitFor([&] { return f.clock.activeTimersDueWithin(CheckoutController::pollInterval) > 0; }));
        QCOMPARE(controller.state(), CheckoutFlowState::verifying);

        // A second start while verifying is refused and sends nothing.
        TaskProbe<bool> second(controller.start("yearly"));
        QCOMPARE(second.value(), std::optional(false));

        controller.dispose();
        // The coroutine still has to run to its end after disposal. It returns false without
        // another status request, and the state stays at verifying because a disposed controller
        // no longer moves it.
        f.finish(probe);
        QCOMPARE(probe.value(), std::optional(false));
        QCOMPARE(f.server.count(kStatusPath), 1);
        QCOMPARE(f.server.count("/subscription/checkout"), 1);
        QCOMPARE(controller.state(), CheckoutFlowState::verifying);
    }

    void withoutRepositoryNothingStarts()
    {
        // No fixture is made here, so no repository is installed; this depends on earlier fixtures
        // having cleared theirs.
        FakeClock clock;
        CheckoutController controller;
        QVERIFY(!controller.hasRepository());
        QCOMPARE(runTask(controller.start("monthly")), false);
        QCOMPARE(controller.state(), CheckoutFlowState::idle);
    }

    void anOwnPaidStepReplacesTheRefresh()
    {
        CheckoutFixture f;
        int paidSteps = 0;
        // The counter is captured by reference and declared before the controller, so it outlives
        // the callback.
        CheckoutController controller([&paidSteps]() -> QCoro::Task<void> {
            ++paidSteps;
            co_return;
        });
        // Stands in for the opening request: the session is already paid and has no page, so the
        // flow goes directly to the paid step.
        const auto provider = []() -> QCoro::Task<CheckoutSession> {
            co_return CheckoutSession{QStringLiteral("pack-1"), CheckoutStatus::paid, std::nullopt};
        };
        QCOMPARE(runTask(controller.startWith("pack:neon", provider)), true);
        QCOMPARE(paidSteps, 1);
        QCOMPARE(f.server.count("/auth/refresh"), 0);
    }
};

// A core application is enough: no widget is shown, and the event loop that the server and the
// waits need is still there.
QTEST_GUILESS_MAIN(CheckoutControllerTest)
#include "tst_checkout_controller.moc"

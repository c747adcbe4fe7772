/*
 * Checks the premium controller without any widgets: how plans are read, which call to action
 * follows from the session, and what a trial or an upgrade does to that session. Each controller
 * test first builds a fixture, which registers the subscription service or leaves it out, and
 * signs in if needed. It then creates the controller, whose constructor already starts loading
 * plans, so the registration has to come first. Actions run as tasks to their end, after which the
 * tests compare the result, the error key, the session and the requests the loopback server
 * recorded.
 */
#include "FakeClock.h"
#include "features/auth/controllers/PendingIntent.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/premium/controllers/PremiumController.h"
#include "features/premium/data/RemoteSubscriptionRepository.h"
#include "LoopbackApi.h"
#include "RunTask.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The fake clock stands at this instant, so expiry dates in the tests are offsets from it: minus
// one day has expired, plus thirty days is still running.
const QDateTime kNow(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);

// The expiry is 90 days after kNow (16 days left in January, 28 in February, 31 in March and 15 in
// April), so a session read from this answer is a running membership.
QByteArray premiumSessionJson(bool onTrial)
{
    return QJsonDocument(QJsonObject{{"access_token", "a-2"}, {"refresh_token", "r-2"}, {"user_id", "u-7"},
                                     {"display_name", "Sara"}, {"email", "sara@example.com"}, {"has_premium", true},
                                     {"is_trial", onTrial}, {"trial_eligible", false},
                                     {"premium_expires_at", "2026-04-15T12:00:00Z"}})
        .toJson(QJsonDocument::Compact);
}

// A signed-in stand-in session shaped by the row, the subscription service on loopback
// (or none), and the fake clock for "now".
struct PremiumFixture {
    // The api comes before the repository that takes its client. Tests create their controller
    // after the fixture, so it is destroyed first, while the session and service it uses still
    // exist.
    FakeClock clock{kNow};
    LoopbackApi api;
    RemoteSubscriptionRepository subscriptions{api.client};
    DemoAuthRepository auth;
    PendingIntent intent;

    explicit PremiumFixture(bool withService = true)
    {
        if (withService)
            setAppSubscriptionRepository(&subscriptions);
        api.server.route("/subscription/plans", [](const RecordedRequest &) {
            // The list is deliberately untidy. The bare 1 is not an object and has to be skipped,
            // which leaves two plans, and the free plan has no price and a number among its
            // features.
            return ScriptedResponse::json(R"({"items":[1,{"id":"yearly","name":"Yearly","price":15,"currency":"USD","period":"year","tier":"premium"},{"id":"free","features":["a",2]}]})");
        });
    }
    // The registered pointer leads into this fixture, so it is cleared before the repository goes.
    // This also gives the next test a start without a service.
    ~PremiumFixture() { setAppSubscriptionRepository(nullptr); }

    void signIn(const Session::Changes &changes)
    {
        // The login has to finish first, as the update works on the session it creates. Fields not
        // named in the changes keep the values from the login.
        runTask(auth.login("sara@example.com", "pw"));
        auth.updateSession([&changes](const Session &s) { return s.copyWith(changes); });
    }
    int subscriptionRequests() const
    {
        // The plan request is left out of the count, because creating a controller sends it anyway
        // and it would blur whether an action reached the service.
        return api.server.count("/subscription/trial") + api.server.count("/subscription/activate");
    }
};

enum class Action { trial, upgrade };

}

// The error key column uses this type, and test data travels in QVariant, which needs the type
// declared. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

class PremiumControllerTest : public QObject {
    Q_OBJECT
private slots:
    void readsPlans_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("label");
        // The label joins what is there: currency, price and period give "USD 9.99 / month", while
        // a price alone gives "5". Without a numeric price the label is "Free", even if a period
        // is given or the price is a string.
        QTest::newRow("full") << QByteArray(R"({"price":9.99,"currency":"USD","period":"month"})") << "USD 9.99 / month";
        QTest::newRow("bare integer") << QByteArray(R"({"price":5})") << "5";
        QTest::newRow("no price") << QByteArray(R"({"id":"x","period":"year"})") << "Free";
        QTest::newRow("price as text") << QByteArray(R"({"price":"9"})") << "Free";
    }
    void readsPlans()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, label);
        QCOMPARE(planFromJson(QJsonDocument::fromJson(json).object()).priceLabel, label);
    }

    void derivesTheCallToAction_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("premiumFlag");
        QTest::addColumn<int>("expiryDays"); // 0: none
        QTest::addColumn<bool>("eligible");
        QTest::addColumn<bool>("hasPremium");
        QTest::addColumn<PremiumCta>("cta");
        // With no session at all, the trial still counts as available, so the visitor is invited
        // to sign in for it.
        QTest::newRow("signed out") << false << false << 0 << true << false << PremiumCta::signInToStartTrial;
        QTest::newRow("lifetime member") << true << true << 0 << false << true << PremiumCta::manage;
        // Membership wins over eligibility: this member could still take a trial, but the action
        // is to manage.
        QTest::newRow("member until later") << true << true << 30 << true << true << PremiumCta::manage;
        // The premium flag is still set here, but the expiry was yesterday, so hasPremium() must
        // be false. Eligibility then decides between a trial and an upgrade.
        QTest::newRow("expired, eligible") << true << true << -1 << true << false << PremiumCta::startTrial;
        QTest::newRow("expired, trial used") << true << true << -1 << false << false << PremiumCta::upgrade;
        QTest::newRow("free, eligible") << true << false << 0 << true << false << PremiumCta::startTrial;
    }
    void derivesTheCallToAction()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, premiumFlag);
        QFETCH(int, expiryDays);
        QFETCH(bool, eligible);
        QFETCH(bool, hasPremium);
        QFETCH(PremiumCta, cta);
        PremiumFixture f;
        if (signedIn) {
            Session::Changes changes{.hasPremium = premiumFlag, .trialEligible = eligible};
            // Zero leaves the expiry unset, which makes a flagged member a lifetime one. Setting
            // it to kNow plus 0 days would test something else.
            if (expiryDays)
                changes.premiumExpiry = kNow.addDays(expiryDays);
            f.signIn(changes);
        }
        PremiumController controller(f.auth, f.intent);
        QCOMPARE(controller.hasPremium(), hasPremium);
        QCOMPARE(controller.cta(), cta);
        QCOMPARE(controller.trialEligible(), eligible);
    }

    void loadsPlansFromTheService()
    {
        PremiumFixture f;
        PremiumController controller(f.auth, f.intent);
        // The constructor starts the request itself, so loading is already true before the event
        // loop has run.
        QVERIFY(controller.plansLoading());
        QVERIFY(QTest::qWaitFor([&] { return !controller.plansLoading(); }));
        QCOMPARE(controller.plans().size(), 2);
        QCOMPARE(controller.plans().first().priceLabel, QStringLiteral("USD 15 / year"));
        // Signed out: the plans are asked for without a token.
        QVERIFY(!f.api.server.requests().first().hasHeader("authorization"));

        f.api.server.route("/subscription/plans", [](const RecordedRequest &) { return ScriptedResponse::withStatus(500); });
        runTask(controller.reloadPlans());
        QVERIFY(controller.plansError());
        // A failed reload sets the error but keeps the two plans from before, so a page still has
        // something to offer.
        QCOMPARE(controller.plans().size(), 2);
    }

    void withoutServiceOffersTheBuiltInPlan()
    {
        PremiumFixture f(false);
        PremiumController controller(f.auth, f.intent);
        // With no service there is nothing to wait for, and the plan is there as soon as the
        // constructor returns.
        QVERIFY(!controller.plansLoading());
        QCOMPARE(controller.plans().size(), 1);
        QCOMPARE(controller.plans().first().priceLabel, QStringLiteral("$1.50 / month"));
        // The amount of the built-in plan stands in its label, not in the price field. Code that
        // calculates with price must not expect 1.50 here.
        QVERIFY(!controller.plans().first().price);
    }

    void runsActions_data()
    {
        QTest::addColumn<bool>("withService");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("eligible");
        QTest::addColumn<Action>("action");
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<std::optional<QString>>("errorKey");
        QTest::addColumn<int>("requests");

        const auto granted = ScriptedResponse::json(premiumSessionJson(true));
        const auto activated = ScriptedResponse::json(premiumSessionJson(false));
        const std::optional<QString> none;
        // The last column is the number of trial and activation requests. A 0 means the controller
        // decided by itself, and the scripted answer in that row goes unused.
        QTest::newRow("trial granted") << true << true << true << Action::trial << granted << true << none << 1;
        QTest::newRow("membership activated") << true << true << false << Action::upgrade << activated << true << none << 1;
        // Being signed out is a refusal without an error key: the result is false, but there is no
        // message to show.
        QTest::newRow("signed out") << true << false << true << Action::trial << granted << false << none << 0;
        QTest::newRow("trial already used")
            << true << true << true << Action::trial << ScriptedResponse::json(R"({"code":"TRIAL_ALREADY_USED"})", 409)
            << false << std::optional(PremiumController::trialAlreadyUsedKey) << 1;
        QTest::newRow("already premium")
            << true << true << true << Action::trial << ScriptedResponse::json(R"({"code":"ALREADY_PREMIUM"})", 409)
            << false << std::optional(PremiumController::trialAlreadyPremiumKey) << 1;
        // The session already says that the trial is gone, so the controller gives the same error
        // as the service would, without asking it.
        QTest::newRow("trial used, known locally") << true << true << false << Action::trial << granted << false
                                                  << std::optional(PremiumController::trialAlreadyUsedKey) << 0;
        QTest::newRow("server error") << true << true << true << Action::upgrade << ScriptedResponse::withStatus(500)
                                      << false << std::optional(PremiumController::actionFailedKey) << 1;
        // The request itself succeeds here, but the answer holds no tokens or user, so no session
        // can be made of it and the action counts as failed.
        QTest::newRow("unreadable session") << true << true << true << Action::trial
                                            << ScriptedResponse::json(R"({"has_premium":true})") << false
                                            << std::optional(PremiumController::actionFailedKey) << 1;
        // The sample account has no service: its trial and membership are given here.
        QTest::newRow("sample account, trial") << false << true << true << Action::trial << granted << true << none << 0;
        QTest::newRow("sample account, upgrade") << false << true << true << Action::upgrade << granted << true << none
                                                 << 0;
        QTest::newRow("sample account, trial used") << false << true << false << Action::trial << granted << false
                                                    << std::optional(PremiumController::trialAlreadyUsedKey) << 0;
    }
    void runsActions()
    {
        QFETCH(bool, withService);
        QFETCH(bool, signedIn);
        QFETCH(bool, eligible);
        QFETCH(Action, action);
        QFETCH(ScriptedResponse, answer);
        QFETCH(bool, result);
        QFETCH(std::optional<QString>, errorKey);
        QFETCH(int, requests);

        PremiumFixture f(withService);
        // The answer is queued on the one path the action should use, so a request to the other
        // would not receive it.
        f.api.server.enqueue(action == Action::trial ? "/subscription/trial" : "/subscription/activate", answer);
        if (signedIn)
            f.signIn({.trialEligible = eligible});
        // Taken after the sign-in and before the action, so that a refused or failed action can be
        // shown to leave the session as it was.
        const std::optional<Session> before = f.auth.currentSession();
        PremiumController controller(f.auth, f.intent);
        QSignalSpy changes(&controller, &ChangeNotifier::changed);

        const bool outcome = runTask(action == Action::trial ? controller.startTrial() : controller.upgrade());
        QCOMPARE(outcome, result);
        QCOMPARE(controller.errorKey(), errorKey);
        QVERIFY(!controller.busy());
        QCOMPARE(f.subscriptionRequests(), requests);
        if (result) {
            const Session &after = *f.auth.currentSession();
            QCOMPARE(controller.cta(), PremiumCta::manage);
            if (withService) {
                // The sign-in did not set this token. It comes from the service's answer, which
                // shows that the new session was taken over.
                QCOMPARE(after.accessToken, QStringLiteral("a-2"));
            } else if (action == Action::trial) {
                QVERIFY(after.onTrial && !after.trialEligible);
                // A locally given trial lasts 90 days from the fake now, so it ends on April 15,
                // 2026, and the premium expiry and trial end are the same instant.
                QCOMPARE(after.premiumExpiry, std::optional(kNow.addDays(90)));
                QCOMPARE(after.trialEnd, after.premiumExpiry);
            } else {
                // A locally given membership has no expiry, which the controller treats as
                // lifetime.
                QVERIFY(!after.onTrial && !after.premiumExpiry);
            }
        } else {
            // Nothing but the service's answer changes the session.
            QCOMPARE(f.auth.currentSession(), before);
        }
        if (signedIn && requests) {
            // The last request is taken rather than the first, because the controller has already
            // asked for the plans when it was created.
            const RecordedRequest &sent = f.api.server.requests().last();
            QCOMPARE(sent.method, QByteArray("POST"));
            QVERIFY(sent.hasHeader("authorization"));
            if (action == Action::upgrade)
                QCOMPARE(QJsonDocument::fromJson(sent.body).object(), (QJsonObject{{"active", true}}));
        }
    }

    void authEventsBumpTheRevision()
    {
        PremiumFixture f;
        PremiumController controller(f.auth, f.intent);
        runTask(f.auth.login("sara@example.com", "pw"));
        // The revision is waited for rather than compared at once, since the controller may hear
        // of the login a little later. One login has to count as exactly one step.
        QVERIFY(QTest::qWaitFor([&] { return controller.revision() == 1; }));
        controller.queueSignInIntent();
        QCOMPARE(f.intent.route, std::optional<QString>("/premium"));
    }
};

// Nothing here needs a widget, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(PremiumControllerTest)
#include "tst_premium_controller.moc"

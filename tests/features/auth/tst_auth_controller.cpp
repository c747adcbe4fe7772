/*
 * Runs the auth controller against a loopback HTTP server, or against the demo repository where a
 * test needs a sign-in without the service, and checks what callers can see afterwards. A call
 * passes from the controller through the repository to the server and comes back as a session, or
 * as an error key with an optional message. A successful sign-in also copies the guest's data,
 * kept under profile p1, to the account's id, logs an analytics event and registers for push. The
 * analytics service and push client are process-wide, so the helper that installs them also
 * removes them. The last tests cover the return-target functions and form validators, which need
 * no controller.
 */
#include "FakeClock.h"
#include "LoopbackServer.h"
#include "RecordingAnalytics.h"
#include "RecordingPushGateway.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "base/Clock.h"
#include "core/analytics/AnalyticsService.h"
#include "core/data/ActiveProfile.h"
#include "core/history/WatchHistoryStore.h"
#include "core/library/FavoritesService.h"
#include "core/library/WatchlistService.h"
#include "core/network/ApiClient.h"
#include "core/notifications/NotificationPrefs.h"
#include "core/notifications/PushNotificationClient.h"
#include "core/playback/queue/QueueStore.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/AuthReturnTarget.h"
#include "features/auth/controllers/PendingIntent.h"
#include "features/auth/data/AuthValidators.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/auth/data/GoogleAuthGateway.h"
#include "features/auth/data/RemoteAuthRepository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The reply of a successful sign-in. Its user_id, u-7, is the key under which the tests look for
// the copied guest data.
const QByteArray kSession = R"({"access_token":"a","refresh_token":"r","user_id":"u-7","display_name":"Sara","email":"sara@example.com"})";

// The user closes the Google page without signing in.
class CancellingGoogle final : public GoogleAuthGateway {
public:
    // An empty optional means the user backed out, which googleCancelledIsNoError tells apart from
    // a failure.
    QCoro::Task<std::optional<GoogleAuthResult>> signIn() override { co_return std::nullopt; }
};

// What a sign-in sets off besides itself: the login or sign-up event and the push
// registration, each recorded in place of the backend this platform lacks.
struct SignInWatchers {
    // Members are built in this order and destroyed in reverse, so the clock is there before the
    // others and outlives them.
    FakeClock clock;
    RecordingAnalyticsGateway analyticsGateway;
    // Built over the gateway, which therefore has to be declared above it.
    std::unique_ptr<AnalyticsService> analytics = AnalyticsService::init(true, analyticsGateway);
    MemoryKeyValueStore pushPreferences;
    // The lambda captures this, so a copied or moved SignInWatchers would still read the
    // preferences of the old object.
    NotificationPrefs pushPrefs{[this]() -> KeyValueStore & { return pushPreferences; }};
    RecordingPushGateway pushGateway;
    // Filled in by the constructor, because it needs the client that is passed there.
    std::optional<PushNotificationClient> push;

    // The push client's token repository reaches the caller's client by reference, so that client
    // must outlive this object.
    explicit SignInWatchers(ApiClient &client)
    {
        push.emplace(pushGateway, PushTokenRepository([&client]() -> ApiClient & { return client; }), pushPrefs,
                     PushNotificationClient::Hooks{});
        // From here on the whole process uses these two objects, so two SignInWatchers must not be
        // alive at once: the second would replace the first and, when destroyed, clear both.
        setAppAnalytics(analytics.get());
        setPushNotificationClient(&*push);
    }
    // The body runs before the members are destroyed, so the process-wide pointers are cleared
    // while their targets still exist.
    ~SignInWatchers()
    {
        setPushNotificationClient(nullptr);
        setAppAnalytics(nullptr);
    }
    // Reduces the recorded calls to one string for each event, name and method joined by a colon:
    // a login event with method email becomes "login:email". Recorded calls of other kinds are
    // skipped.
    QStringList events() const
    {
        QStringList out;
        for (const RecordedAnalyticsCall &call : analyticsGateway.sink->calls) {
            if (call.what == QLatin1String("event"))
                out << call.name + QLatin1Char(':') + call.parameter(QStringLiteral("method")).toString();
        }
        return out;
    }
};

// The controller over the service's repository on loopback, with stores in memory.
struct ControllerFixture {
    // The order of the members matters: the client needs the server's address, the repository
    // needs the client and the stores, and the controller needs the repository and the intent.
    ScopedStores stores;
    LoopbackServer server;
    ApiClient client{server.baseUrl().toString()};
    RemoteAuthRepository repository{client, DeviceIdentity(stores.preferences), TokenStore(stores.secure)};
    PendingIntent intent;
    AuthController controller{repository, intent};
    // Declared last and so destroyed first, which takes the push client out of use while the API
    // client it sends through still exists.
    SignInWatchers watchers{client};
};

// A saved queue of one item, saved the given number of days before now.
QueueSnapshot queueOf(const QString &currentId, int daysOld)
{
    // Only the current id and the save time are set; they are what the tests compare and what
    // decides the queue's age.
    QueueSnapshot snapshot;
    snapshot.currentId = currentId;
    // Counted from the app's clock, so a queue's age is measured on the same clock the app code
    // reads. With daysOld 8 the save time lies eight days back.
    snapshot.savedAt = appClock().now().addDays(-daysOld);
    return snapshot;
}

}

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table, and its
// namesake then runs once for each row.
class AuthControllerTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The active profile is process-wide, so it is put
    // back to p1, the id under which the tests save the guest's data.
    void init() { activeProfileId().setValue(QStringLiteral("p1")); }

    // Each row pairs a reply with the expected error key and message; an empty message column
    // stands for no message at all.
    void failuresBecomeKeysAndMessages_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        // A known code gets its own key and the service's text is dropped: "Nope" must not show up
        // as the message.
        QTest::newRow("wrong credentials") << false << 401 << QByteArray(R"({"code":"INVALID_CREDENTIALS","message":"Nope"})")
                                           << "auth.error.wrongCredentials" << "";
        QTest::newRow("deactivated") << false << 403 << QByteArray(R"({"code":"ACCOUNT_DEACTIVATED"})")
                                     << "auth.error.accountDeactivated" << "";
        // The detail given for a single field wins over the general text, so "taken" is expected
        // and not "Bad".
        QTest::newRow("validation detail") << true << 422
                                           << QByteArray(R"({"code":"VALIDATION_ERROR","message":"Bad","details":{"email":["taken"]}})")
                                           << "auth.error.registerFailed" << "taken";
        QTest::newRow("validation message") << false << 422 << QByteArray(R"({"code":"VALIDATION_ERROR","message":"Bad"})")
                                            << "auth.error.loginFailed" << "Bad";
        QTest::newRow("other with message") << false << 500 << QByteArray(R"({"code":"BOOM","message":"Down"})")
                                            << "auth.error.loginFailed" << "Down";
        // An empty message counts as none, so the controller must report an unset message and not
        // an empty string.
        QTest::newRow("other without message") << true << 500 << QByteArray(R"({"code":"BOOM","message":""})")
                                               << "auth.error.registerFailed" << "";
        // A success status is not enough: a body with only an access token is no session and ends
        // in the fallback key.
        QTest::newRow("not a session") << false << 200 << QByteArray(R"({"access_token":"a"})") << "auth.error.loginFailed" << "";
    }
    void failuresBecomeKeysAndMessages()
    {
        QFETCH(bool, registration);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        QFETCH(QString, message);
        ControllerFixture f;
        // The default reply serves both calls, so one test body covers login and registration.
        f.server.setDefault(ScriptedResponse::json(body, status));
        QSignalSpy changes(&f.controller, &ChangeNotifier::changed);
        const bool signedIn = registration ? runTask(f.controller.registerAccount("Sara", "sara@example.com", "pw"))
                                           : runTask(f.controller.login("sara@example.com", "pw"));
        QVERIFY(!signedIn);
        QVERIFY(!f.controller.busy());
        QCOMPARE(f.controller.errorKey(), std::optional(key));
        QCOMPARE(f.controller.errorMessage(), message.isEmpty() ? std::optional<QString>() : std::optional(message));
        // A lower bound, so further notifications do not fail the test.
        QVERIFY(changes.count() >= 2);
        QVERIFY(!f.controller.session());
    }

    void aNetworkFailureGetsTheFallbackKey()
    {
        ControllerFixture f;
        // Stopped after the client has taken its address, so the request finds nobody listening.
        // There is no code or message to go by, which leaves only the fallback key.
        f.server.stop();
        QVERIFY(!runTask(f.controller.login("sara@example.com", "pw")));
        QCOMPARE(f.controller.errorKey(), std::optional<QString>("auth.error.loginFailed"));
    }

    // Guest and account are given overlapping data first, so the copy has to merge the watchlist
    // and replace the queue instead of filling an empty account.
    void signInTrimsAndCopiesTheGuestsData()
    {
        ControllerFixture f;
        f.server.setDefault(ScriptedResponse::json(kSession));
        WatchHistoryStore history(f.stores.preferences);
        history.recordProgress("p1", "mv1", MediaKind::movie, std::chrono::seconds(60), std::chrono::seconds(600));
        WatchlistService watchlist(f.stores.preferences);
        watchlist.add("p1", "s1");
        // The account already holds s1, so a plain append would leave it there twice.
        watchlist.add("u-7", "s1");
        FavoritesService likes(f.stores.preferences);
        likes.add("p1", "song9");
        QueueStore queues(f.stores.preferences);
        queues.save("p1", queueOf("mv1", 1));
        // The account's queue is a day newer than the guest's, yet the guest's is expected to
        // replace it: the save times of the two are not weighed against each other.
        queues.save("u-7", queueOf("old", 0));

        // The e-mail loses its outer spaces, but the password goes out as typed, since spaces can
        // be part of it.
        QVERIFY(runTask(f.controller.login("  sara@example.com ", " pw ")));
        // The push registration can send a request to the same server after the login, so the
        // login is read as the first request and not as the last.
        const QJsonObject body = QJsonDocument::fromJson(f.server.requests().first().body).object();
        QCOMPARE(body.value("email").toString(), QStringLiteral("sara@example.com"));
        QCOMPARE(body.value("password").toString(), QStringLiteral(" pw "));
        QCOMPARE(f.controller.session()->userId, QStringLiteral("u-7"));
        QVERIFY(!f.controller.errorKey());

        QCOMPARE(history.loadAll("u-7").size(), 1);
        // The 60 seconds recorded for the guest come back as 60000 milliseconds.
        QCOMPARE(history.loadAll("u-7").first().positionMs, 60000);
        QCOMPARE(watchlist.ids("u-7"), QStringList{"s1"});
        QCOMPARE(likes.ids("u-7"), QStringList{"song9"});
        QCOMPARE(queues.load("u-7")->currentId, QStringLiteral("mv1"));
        QCOMPARE(watchlist.ids("p1"), QStringList{"s1"}); // the source stays

        // Signing in again adds no duplicates.
        QVERIFY(runTask(f.controller.login("sara@example.com", "pw")));
        QCOMPARE(watchlist.ids("u-7"), QStringList{"s1"});
    }

    // A guest's lists far longer than the app writes (an older version, a hand edit):
    // sign-in keeps the newest of the history up to its limit and every list id once.
    void signInCopiesLongGuestListsWithinTheirLimits()
    {
        ControllerFixture f;
        f.server.setDefault(ScriptedResponse::json(kSession));
        QJsonArray stored;
        // Each entry is one second older than the one before, so h0 is the newest and h2399 the
        // oldest.
        for (int i = 0; i < 2400; ++i)
            stored.append(WatchHistoryEntry{QStringLiteral("h%1").arg(i), MediaKind::song, 1000, 60000,
                                            appClock().now().addSecs(-i), false}
                              .toJson());
        // Written as raw JSON under the store's key, because going through the store would not
        // give a list beyond its limit.
        f.stores.preferences.setString(WatchHistoryStore::keyFor("p1"),
                                       QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
        QStringList ids;
        for (int i = 0; i < 4000; ++i)
            ids << QStringLiteral("w%1").arg(i);
        f.stores.preferences.setStringList(QStringLiteral("watchlist.p1"), ids);
        WatchlistService watchlist(f.stores.preferences);
        // The account already has one id from the middle of the guest's list, which shows both
        // where the copy goes and that it adds no second w7.
        watchlist.add("u-7", "w7");

        QVERIFY(runTask(f.controller.login("sara@example.com", "pw")));
        WatchHistoryStore history(f.stores.preferences);
        QStringList copied;
        for (const WatchHistoryEntry &entry : history.loadAll("u-7"))
            copied << entry.mediaId;
        QCOMPARE(copied.size(), WatchHistoryStore::kMaxEntries);
        // The copy keeps h0 to h99, the 100 newest entries, and h100 is the first to be dropped.
        QVERIFY(copied.contains("h0") && copied.contains("h99") && !copied.contains("h100"));
        const QStringList kept = watchlist.ids("u-7");
        // 4000 guest ids and one account id that is among them make 4000, not 4001. The account's
        // w7 stays in front, then come w0 to w6, and the rest follows from w8.
        QCOMPARE(kept.size(), 4000);
        QCOMPARE(kept.first(), QStringLiteral("w7"));
        QCOMPARE(kept.mid(1, 7), ids.first(7));
        QCOMPARE(kept.last(), QStringLiteral("w3999"));
    }

    void onlyAUsableGuestQueueReplacesTheAccounts_data()
    {
        QTest::addColumn<QString>("guestQueue"); // "none", "stale", "malformed" or "fresh"
        QTest::addColumn<QString>("accountCurrent");
        QTest::newRow("none") << "none" << "kept";
        QTest::newRow("older than a week") << "stale" << "kept";
        QTest::newRow("malformed") << "malformed" << "kept";
        // The limit includes the seventh day: a queue saved 7 days ago is still taken, one saved 8
        // days ago is not.
        QTest::newRow("a week old") << "fresh" << "guest";
    }
    void onlyAUsableGuestQueueReplacesTheAccounts()
    {
        QFETCH(QString, guestQueue);
        QFETCH(QString, accountCurrent);
        ControllerFixture f;
        f.server.setDefault(ScriptedResponse::json(kSession));
        QueueStore queues(f.stores.preferences);
        // The account starts with a queue of its own, so a rejected guest queue shows as "kept"
        // and not as a missing queue.
        queues.save("u-7", queueOf("kept", 0));
        // The malformed row is valid JSON with nothing but a current id. It is written under the
        // store's key directly and must be turned down as a whole, or the account's queue would be
        // lost to it.
        if (guestQueue == QLatin1String("stale"))
            queues.save("p1", queueOf("guest", 8));
        else if (guestQueue == QLatin1String("fresh"))
            queues.save("p1", queueOf("guest", 7));
        else if (guestQueue == QLatin1String("malformed"))
            f.stores.preferences.setString(QueueStore::keyFor("p1"), R"({"currentId":"guest"})");
        QVERIFY(runTask(f.controller.login("sara@example.com", "pw")));
        QCOMPARE(queues.load("u-7")->currentId, accountCurrent);
    }

    // The event column uses the form that events() builds. The comparison is exact, so the capital
    // in "Google" counts.
    void everySignInLogsItsEventAndRegistersForPush_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("event");
        QTest::newRow("login") << "login" << "login:email";
        QTest::newRow("registration") << "register" << "sign_up:email";
        QTest::newRow("google") << "google" << "login:Google";
    }
    void everySignInLogsItsEventAndRegistersForPush()
    {
        QFETCH(QString, flow);
        QFETCH(QString, event);
        ScopedStores stores;
        LoopbackServer server;
        // The demo repository is given no client, so the server is here only to take the push
        // token.
        server.setDefault(ScriptedResponse::withStatus(204));
        ApiClient client{server.baseUrl().toString()};
        SignInWatchers watchers(client);
        PendingIntent intent;
        DemoAuthRepository demo;
        AuthController controller(demo, intent);
        const bool signedIn = flow == QLatin1String("login") ? runTask(controller.login("sara@example.com", "pw"))
            : flow == QLatin1String("register")              ? runTask(controller.registerAccount("Sara", "sara@example.com", "pw"))
                                                             : runTask(controller.signInWithSocial());
        QVERIFY(signedIn);
        // The event and the token upload may come after the sign-in's own task has ended, so both
        // are waited for.
        QTRY_COMPARE(watchers.events(), QStringList{event});
        QTRY_COMPARE(server.count("/devices/fcm-token"), 1);
        QCOMPARE(watchers.pushGateway.permissionRequests, 1);
    }

    // The counterpart of the test above: a refused login must end before the steps that log the
    // event and ask for push permission.
    void aFailedSignInSetsNothingOff()
    {
        ControllerFixture f;
        f.server.setDefault(ScriptedResponse::json(R"({"code":"INVALID_CREDENTIALS"})", 401));
        QVERIFY(!runTask(f.controller.login("sara@example.com", "pw")));
        QVERIFY(f.watchers.events().isEmpty());
        QCOMPARE(f.watchers.pushGateway.permissionRequests, 0);
    }

    void googleCancelledIsNoError()
    {
        ControllerFixture cancelled;
        CancellingGoogle google;
        // Shares the fixture's client and stores but adds the gateway, which the fixture's own
        // repository does not have.
        RemoteAuthRepository withGoogle(cancelled.client, DeviceIdentity(cancelled.stores.preferences),
                                        TokenStore(cancelled.stores.secure), &google);
        AuthController controller(withGoogle, cancelled.intent);
        // Cancelling also returns false, so a caller has to look at the error key to tell it from
        // a failure.
        QVERIFY(!runTask(controller.signInWithSocial()));
        QVERIFY(!controller.busy());
        QVERIFY(!controller.errorKey());
        // Without a Google result there is nothing to exchange, so the service is not contacted.
        QVERIFY(cancelled.server.requests().isEmpty());
    }

    void googleSignsInOrFails()
    {
        ScopedStores stores;
        PendingIntent intent;
        DemoAuthRepository demo;
        AuthController controller(demo, intent);
        QVERIFY(runTask(controller.signInWithSocial()));
        QCOMPARE(controller.session()->displayName, QStringLiteral("Google User"));

        ControllerFixture f; // the service's repository without a Google gateway
        QVERIFY(!runTask(f.controller.signInWithSocial()));
        QCOMPARE(f.controller.errorKey(), std::optional<QString>("auth.error.socialFailed"));
    }

    void deletionAndPasswordFlows()
    {
        ControllerFixture f;
        // Replies are queued for a path right before the call that takes them, so the same
        // /account path can refuse first and accept later.
        f.server.enqueue("/auth/login", ScriptedResponse::json(kSession));
        QVERIFY(runTask(f.controller.login("sara@example.com", "pw")));
        f.server.enqueue("/account", ScriptedResponse::json(R"({"code":"INVALID_CONFIRMATION"})", 422));
        QVERIFY(!runTask(f.controller.deleteAccount("wrong")));
        QCOMPARE(f.controller.errorKey(), std::optional<QString>("auth.error.wrongPassword"));
        // A wrong password leaves the user signed in, so the deletion can be tried again.
        QVERIFY(f.controller.session());
        f.server.enqueue("/account", ScriptedResponse::withStatus(204));
        QVERIFY(runTask(f.controller.deleteAccount("pw")));
        QVERIFY(!f.controller.session());
        // Reading the flag clears it: the first call gives true, the second false, and the
        // completion is announced only once.
        QVERIFY(f.controller.consumeAccountDeletionCompleted());
        QVERIFY(!f.controller.consumeAccountDeletionCompleted());

        f.server.enqueue("/auth/reset-password", ScriptedResponse::json("{}"));
        QVERIFY(runTask(f.controller.resetPassword(" sara@example.com ", " new ", " tok ")));
        // Several requests have been made by now, so the reset is read as the last one.
        const QJsonObject body = QJsonDocument::fromJson(f.server.requests().last().body).object();
        QCOMPARE(body.value("token").toString(), QStringLiteral("tok"));
        // As at sign-in, the password keeps its spaces, while the token loses them.
        QCOMPARE(body.value("password").toString(), QStringLiteral(" new "));
        QVERIFY(f.controller.consumePasswordResetCompleted());
        f.server.enqueue("/auth/forgot-password", ScriptedResponse::withStatus(500));
        QVERIFY(!runTask(f.controller.sendForgotPassword("sara@example.com")));
        QCOMPARE(f.controller.errorKey(), std::optional<QString>("auth.error.forgotPasswordFailed"));
    }

    // With the server gone the logout cannot reach the service, but the local session must end all
    // the same and the controller must not stay busy.
    void logoutFollowsTheRepository()
    {
        ControllerFixture f;
        f.server.enqueue("/auth/login", ScriptedResponse::json(kSession));
        QVERIFY(runTask(f.controller.login("sara@example.com", "pw")));
        f.server.stop();
        runTask(f.controller.logout(false));
        QVERIFY(!f.controller.session());
        QVERIFY(!f.controller.busy());
    }

    // Taking the route clears it, so the second call returns the fallback it was given and a later
    // sign-in is not sent to an old page.
    void theRedirectIsTakenOnce()
    {
        ControllerFixture f;
        f.intent.route = QStringLiteral("/movie/42");
        QCOMPARE(f.controller.consumeRedirectRoute("/"), QStringLiteral("/movie/42"));
        QCOMPARE(f.controller.consumeRedirectRoute("/"), QStringLiteral("/"));
    }

    // An empty target column means the location is refused and the function returns no value.
    void returnTargets_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("target");
        QTest::newRow("empty") << "" << "";
        // It begins with a slash like a path inside the app, but a URL with two leading slashes
        // names another host.
        QTest::newRow("two slashes") << "//evil.example/x" << "";
        QTest::newRow("full url") << "https://evil.example/x" << "";
        QTest::newRow("relative") << "movie/1" << "";
        // Returning to an auth page after signing in would lead the user in a circle, so these
        // pages and the paths below them are refused.
        QTest::newRow("login") << "/login" << "";
        QTest::newRow("below login") << "/login/x" << "";
        QTest::newRow("register with query") << "/register?x=1" << "";
        QTest::newRow("reset below") << "/reset-password/tok" << "";
        // The match is on whole path segments, so sharing the first letters with /login is not
        // enough to be refused.
        QTest::newRow("same letters") << "/loginx" << "/loginx";
        QTest::newRow("safe with query") << "/movie/1?t=30&player=1" << "/movie/1?t=30&player=1";
    }
    void returnTargets()
    {
        QFETCH(QString, from);
        QFETCH(QString, target);
        QCOMPARE(authReturnTarget(from), target.isEmpty() ? std::optional<QString>() : std::optional(target));
    }

    void authLocationCarriesTheTarget()
    {
        QCOMPARE(authLocation("/login", QStringLiteral("/movie/1")), QStringLiteral("/login?from=%2Fmovie%2F1"));
        // A target that authReturnTarget refuses is left out, and the location stays as it was.
        QCOMPARE(authLocation("/login", QStringLiteral("/register")), QStringLiteral("/login"));
        // The location already has a query, so the target is joined with an ampersand. Its own
        // question mark, equals signs and ampersand are encoded; otherwise c=2 would be read as a
        // parameter of the login page.
        QCOMPARE(authLocation("/login?mode=x", QStringLiteral("/a?b=1&c=2")), QStringLiteral("/login?mode=x&from=%2Fa%3Fb%3D1%26c%3D2"));
    }

    void formValidators()
    {
        QCOMPARE(validateAuthEmail("  "), std::optional<QString>("auth.validation.emailRequired"));
        // The domain needs a dot. Below, a space inside the address is refused, while spaces
        // around it are ignored.
        QCOMPARE(validateAuthEmail("a@b"), std::optional<QString>("auth.validation.emailInvalid"));
        QCOMPARE(validateAuthEmail("a b@c.d"), std::optional<QString>("auth.validation.emailInvalid"));
        QCOMPARE(validateAuthEmail(" a@b.c "), std::nullopt);
        QCOMPARE(validateDisplayName(" "), std::optional<QString>("auth.validation.nameRequired"));
        QCOMPARE(validateDisplayName("S"), std::nullopt);
    }
};

// Runs on a core application with an event loop for the network but no window system, as no widget
// is created here.
QTEST_GUILESS_MAIN(AuthControllerTest)
#include "tst_auth_controller.moc"

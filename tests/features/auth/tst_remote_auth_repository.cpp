/*
 * Tests how the auth repository signs in and out, keeps its session in the secure store and renews
 * it when the service refuses a token. A loopback server plays the service, and a 401 on an
 * ordinary call leads to a refresh and, if that succeeds, a repeat of the call. Some tests build
 * the repository themselves, while those about automatic refresh store a session first and let
 * initAppAuthRepository() pick it up. Auth events arrive through the event loop, so events from
 * the set-up are drained before a spy is attached, and the spy is read after settling.
 */
#include "base/AppException.h"
#include "core/network/ApiClient.h"
#include "core/network/ApiException.h"
#include "core/network/NetworkException.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthException.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/auth/data/RemoteAuthRepository.h"
#include "LoopbackServer.h"
#include "RunTask.h"
#include "ScopedPreferences.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// Builds a reply with the five members that make a valid session here; the user is fixed, so
// sessions differ only in their tokens. extraKey adds a member the session does not know, which
// shows later whether the store holds the raw reply or a rebuilt session.
QByteArray sessionBody(const QString &access, const QString &refresh, const QString &extraKey = {})
{
    QJsonObject json{{"access_token", access}, {"refresh_token", refresh}, {"user_id", "u-7"},
                     {"display_name", "Sara"}, {"email", "sara@example.com"}};
    if (!extraKey.isEmpty())
        json.insert(extraKey, "server extra");
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// A missing or unreadable entry gives an empty object, so looking up a key in it yields an empty
// string and the comparison fails cleanly.
QJsonObject storedSession(const MemorySecureStore &store)
{
    return QJsonDocument::fromJson(store.entries().value(TokenStore::kSessionKey).toUtf8()).object();
}

QJsonObject bodyOf(const RecordedRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

// The service on loopback, the process stores in memory and a client that reads its
// token from the secure store, like the app's.
struct AuthFixture {
    ScopedStores stores;
    // Has to come before the client, which takes its base URL from it during construction.
    LoopbackServer server;
    ApiClient client{server.baseUrl().toString()};

    AuthFixture() { setAppApiClient(&client); }
    ~AuthFixture()
    {
        // Both pointers are cleared while the members are still alive, the repository ahead of the
        // client it sends through. Without an installed repository, appAuthRepository() falls back
        // to the demo one, as the last test checks.
        setAppAuthRepository(nullptr);
        setAppApiClient(nullptr);
    }
    // Writes the JSON past the repository, as if an earlier run had left it, so a test can also
    // start from a broken entry. It has to run before restore() or initAppAuthRepository(), which
    // read the store.
    void storeSession(const QByteArray &json) { runTask(stores.secure.write(TokenStore::kSessionKey, QString::fromUtf8(json))); }
};

// Lets queued auth events arrive.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// How many events arrived once the queued ones are delivered.
int settledCount(QSignalSpy &spy)
{
    settle();
    return int(spy.count());
}

}

// Tests that build a repository call its methods directly. Those that use initAppAuthRepository()
// send an ordinary request through the client instead and watch how the repository reacts.
class RemoteAuthRepositoryTest : public QObject {
    Q_OBJECT
private slots:
    void signInStoresTheResponseAsReceivedAndAnnouncesItOnce()
    {
        AuthFixture f;
        f.server.enqueue("/auth/login", ScriptedResponse::json(sessionBody("a1", "r1", "extra")));
        RemoteAuthRepository repository(f.client, DeviceIdentity(f.stores.preferences), TokenStore(f.stores.secure));
        QSignalSpy events(&repository, &AuthRepository::authState);

        const Session session = runTask(repository.login("sara@example.com", "  secret "));
        QCOMPARE(session.userId, QStringLiteral("u-7"));
        QCOMPARE(repository.currentSession(), std::optional(session));
        // The session type has no such member, so finding it in the store shows that the reply was
        // kept as received and not written back from parsed fields.
        QCOMPARE(storedSession(f.stores.secure).value("extra").toString(), QStringLiteral("server extra"));
        QCOMPARE(settledCount(events), 1);
        QCOMPARE(events.first().first().value<AuthEvent>(), AuthEvent::authenticated);

        const RecordedRequest &request = f.server.requests().last();
        // A sign-in goes out without a bearer token, unlike deleteAccount() in the next test,
        // which must send one.
        QVERIFY(!request.hasHeader("authorization"));
        const QJsonObject body = bodyOf(request);
        // The spaces around the password have to survive; trimming them would lock out a user
        // whose password begins or ends with one.
        QCOMPARE(body.value("password").toString(), QStringLiteral("  secret "));
        QCOMPARE(body.value("device_name").toString(), QStringLiteral("ZELVANTA Linux"));
        QCOMPARE(body.value("platform").toString(), QStringLiteral("Linux"));
        // A second DeviceIdentity on the same preferences gives the same id, so the id is kept
        // there and not made anew for each object.
        QCOMPARE(body.value("device_id").toString(), DeviceIdentity(f.stores.preferences).id());
    }

    void theOtherEndpointsSendTheirBodies()
    {
        AuthFixture f;
        // An empty object is enough for calls whose reply content does not matter. Registration
        // needs a real session, whose token a1 is then sent by the deletion at the end.
        f.server.setDefault(ScriptedResponse::json("{}"));
        f.server.enqueue("/auth/register", ScriptedResponse::json(sessionBody("a1", "r1")));
        RemoteAuthRepository repository(f.client, DeviceIdentity(f.stores.preferences), TokenStore(f.stores.secure));

        runTask(repository.registerAccount("Sara", "sara@example.com", "pw"));
        QCOMPARE(bodyOf(f.server.requests().last()).value("display_name").toString(), QStringLiteral("Sara"));
        runTask(repository.sendPasswordReset("sara@example.com"));
        QCOMPARE(bodyOf(f.server.requests().last()), QJsonObject({{"email", "sara@example.com"}}));
        runTask(repository.resetPassword("sara@example.com", "new-pw", "tok"));
        // The caller gives the new password once, and the request carries it twice, as password
        // and as confirmation.
        QCOMPARE(bodyOf(f.server.requests().last()),
                 QJsonObject({{"email", "sara@example.com"}, {"token", "tok"}, {"password", "new-pw"},
                              {"password_confirmation", "new-pw"}}));
        runTask(repository.deleteAccount("pw"));
        QCOMPARE(f.server.requests().last().method, QByteArray("DELETE"));
        QCOMPARE(f.server.requests().last().header("authorization"), QByteArray("Bearer a1"));
        // Deleting the account also ends the local session, both in memory and in the store.
        QVERIFY(!repository.currentSession());
        QVERIFY(f.stores.secure.entries().isEmpty());
    }

    void aRefusedCallRefreshesOnceAndIsRepeated()
    {
        AuthFixture f;
        f.storeSession(sessionBody("old", "r-old"));
        // Restores the session stored just before. settle() then drains whatever the restore
        // announced, so the spy sees only the event of the refresh.
        runTask(initAppAuthRepository());
        QVERIFY(appAuthRepository().currentSession());
        settle();
        QSignalSpy events(&appAuthRepository(), &AuthRepository::authState);
        // Answers 401 to any token but new, so the call can succeed only if the refresh has taken
        // effect and the repeat carries the new token.
        f.server.route("/account", [](const RecordedRequest &request) {
            return request.header("authorization") == "Bearer new" ? ScriptedResponse::json(R"({"ok":true})")
                                                                    : ScriptedResponse::withStatus(401);
        });
        f.server.enqueue("/auth/refresh", ScriptedResponse::json(sessionBody("new", "r-new")));

        const QJsonObject answer = runTask(f.client.get("/account"));
        QCOMPARE(answer.value("ok").toBool(), true);
        QCOMPARE(f.server.count("/auth/refresh"), 1);
        // One request with the old token and one repeat with the new: the call is not repeated
        // more often than that.
        QCOMPARE(f.server.count("/account"), 2);
        const RecordedRequest refresh = *std::find_if(f.server.requests().begin(), f.server.requests().end(),
                                                      [](const RecordedRequest &r) { return r.path() == "/auth/refresh"; });
        QCOMPARE(bodyOf(refresh).value("refresh_token").toString(), QStringLiteral("r-old"));
        QCOMPARE(appAuthRepository().currentSession()->accessToken, QStringLiteral("new"));
        QCOMPARE(settledCount(events), 1);
    }

    void aRefreshRefusedWith400SignsOutWithOneEvent()
    {
        AuthFixture f;
        f.storeSession(sessionBody("old", "r-old"));
        runTask(initAppAuthRepository());
        settle();
        QSignalSpy events(&appAuthRepository(), &AuthRepository::authState);
        f.server.route("/account", [](const RecordedRequest &) { return ScriptedResponse::withStatus(401); });
        // A bare 400 from the refresh route counts as a refusal of the token, just like a 401.
        f.server.enqueue("/auth/refresh", ScriptedResponse::withStatus(400));

        QVERIFY(failureOf<ApiException>(f.client.get("/account")));
        QVERIFY(!appAuthRepository().currentSession());
        // The session is gone from memory by the time the call has failed, but the store may be
        // cleared a little later, so this check waits.
        QTRY_VERIFY(f.stores.secure.entries().isEmpty());
        QCOMPARE(settledCount(events), 1);
        QCOMPARE(events.first().first().value<AuthEvent>(), AuthEvent::unauthenticated);
        QCOMPARE(f.server.count("/auth/refresh"), 1);
    }

    // Only an answer that refuses the refresh token ends the session: here a 401, or a 400 with
    // the code invalid_token. Failures that may pass, such as 500, 503, 429 or a dropped
    // connection, must keep it, and so must a reply that lacks the members of a session.
    void onlyARefusedRefreshTokenEndsTheSession_data()
    {
        QTest::addColumn<ScriptedResponse>("refreshAnswer");
        QTest::addColumn<bool>("ends");
        ScriptedResponse dropped;
        dropped.drop = true;
        QTest::newRow("server error") << ScriptedResponse::withStatus(500) << false;
        QTest::newRow("service unavailable") << ScriptedResponse::withStatus(503) << false;
        QTest::newRow("rate limited") << ScriptedResponse::withStatus(429) << false;
        QTest::newRow("connection dropped") << dropped << false;
        QTest::newRow("not a session") << ScriptedResponse::json(R"({"access_token":"x"})") << false;
        QTest::newRow("token refused") << ScriptedResponse::withStatus(401) << true;
        QTest::newRow("invalid token")
            << ScriptedResponse::json(R"({"code":"invalid_token","message":"Refresh token is invalid"})", 400) << true;
    }

    void onlyARefusedRefreshTokenEndsTheSession()
    {
        QFETCH(ScriptedResponse, refreshAnswer);
        QFETCH(bool, ends);
        AuthFixture f;
        f.storeSession(sessionBody("old", "r-old"));
        runTask(initAppAuthRepository());
        settle();
        // sessionRefused is declared by the remote class and not by the interface, so the test
        // relies on initAppAuthRepository() having installed a RemoteAuthRepository.
        auto &repository = static_cast<RemoteAuthRepository &>(appAuthRepository());
        QSignalSpy events(&repository, &AuthRepository::authState);
        QSignalSpy refused(&repository, &RemoteAuthRepository::sessionRefused);
        f.server.route("/account", [](const RecordedRequest &request) {
            return request.header("authorization") == "Bearer new" ? ScriptedResponse::json(R"({"ok":true})")
                                                                    : ScriptedResponse::withStatus(401);
        });
        // A route, not a queue: the HTTP stack sends a request again on a fresh
        // connection when the first one closes, and that one must fail the same way.
        ScriptedResponse refreshing = refreshAnswer;
        // Captured by reference, so assigning to the variable further down changes the answer
        // without setting a new route.
        f.server.route("/auth/refresh", [&refreshing](const RecordedRequest &) { return refreshing; });

        // The rows fail in different ways, from a status code to a lost connection, so the test
        // asks only for the general AppException.
        QVERIFY(failureOf<AppException>(f.client.postNoContent("/account")));
        QCOMPARE(repository.currentSession().has_value(), !ends);
        QCOMPARE(refused.count(), ends ? 1 : 0);
        if (ends) {
            QTRY_VERIFY(f.stores.secure.entries().isEmpty());
            QCOMPARE(settledCount(events), 1);
            return;
        }
        // A refresh that failed for a passing reason stays silent, and the old refresh token
        // remains in the store for the next attempt.
        QCOMPARE(settledCount(events), 0);
        QCOMPARE(storedSession(f.stores.secure).value("refresh_token").toString(), QStringLiteral("r-old"));

        // The next call refreshes again, and this time the service answers.
        const int refreshes = f.server.count("/auth/refresh");
        refreshing = ScriptedResponse::json(sessionBody("new", "r-new"));
        QCOMPARE(runTask(f.client.postNoContent("/account")).value("ok").toBool(), true);
        // Compared with the count taken just before and not with a fixed number, because the HTTP
        // stack may already have sent a dropped refresh more than once.
        QCOMPARE(f.server.count("/auth/refresh"), refreshes + 1);
        QCOMPARE(repository.currentSession()->accessToken, QStringLiteral("new"));
        QCOMPARE(refused.count(), 0);
    }

    void refreshWithoutAStoredTokenSendsNothing()
    {
        AuthFixture f;
        RemoteAuthRepository repository(f.client, DeviceIdentity(f.stores.preferences), TokenStore(f.stores.secure));
        // Having no refresh token is an ordinary outcome, reported as false and not as an
        // exception.
        QCOMPARE(runTask(repository.refreshSession()), false);
        QVERIFY(f.server.requests().isEmpty());
    }

    void signingOutOfflineStillSignsOut()
    {
        AuthFixture f;
        f.storeSession(sessionBody("a1", "r1"));
        RemoteAuthRepository repository(f.client, DeviceIdentity(f.stores.preferences), TokenStore(f.stores.secure));
        runTask(repository.restore());
        QVERIFY(repository.currentSession());
        settle();
        QSignalSpy events(&repository, &AuthRepository::authState);
        // Stopped only after the session is restored, so the sign-out request finds no server. The
        // local session has to go all the same, with one event.
        f.server.stop();

        runTask(repository.logout(true));
        QVERIFY(!repository.currentSession());
        QVERIFY(f.stores.secure.entries().isEmpty());
        QCOMPARE(settledCount(events), 1);
        QCOMPARE(events.first().first().value<AuthEvent>(), AuthEvent::unauthenticated);
    }

    void restoreKeepsAnEntryTheKeychainCouldNotRead()
    {
        AuthFixture f;
        f.storeSession(sessionBody("a1", "r1"));
        // Switched on after the session is stored, so it hits the reading. A store that cannot be
        // read says nothing about the entry: nobody is signed in, but the entry stays and a later
        // start can still use it.
        f.stores.secure.setFailing(true);
        RemoteAuthRepository repository(f.client, DeviceIdentity(f.stores.preferences), TokenStore(f.stores.secure));
        QSignalSpy events(&repository, &AuthRepository::authState);
        runTask(repository.restore());
        QVERIFY(!repository.currentSession());
        QCOMPARE(settledCount(events), 0);
        f.stores.secure.setFailing(false);
        QCOMPARE(storedSession(f.stores.secure).value("access_token").toString(), QStringLiteral("a1"));
    }

    void restoreDeletesAnEntryThatIsNoSession()
    {
        AuthFixture f;
        // Readable JSON without an email is not a session. Trying again would not change that, so
        // this entry is deleted, unlike one that could not be read.
        f.storeSession(R"({"access_token":"a","refresh_token":"r","user_id":"u","display_name":"d"})");
        RemoteAuthRepository repository(f.client, DeviceIdentity(f.stores.preferences), TokenStore(f.stores.secure));
        QSignalSpy events(&repository, &AuthRepository::authState);
        runTask(repository.restore());
        QVERIFY(!repository.currentSession());
        QVERIFY(f.stores.secure.entries().isEmpty());
        QCOMPARE(settledCount(events), 0);
    }

    void aFailedKeychainWriteLeavesNobodySignedIn()
    {
        AuthFixture f;
        f.server.enqueue("/auth/login", ScriptedResponse::json(sessionBody("a1", "r1")));
        RemoteAuthRepository repository(f.client, DeviceIdentity(f.stores.preferences), TokenStore(f.stores.secure));
        QSignalSpy events(&repository, &AuthRepository::authState);
        // The service accepts the sign-in but the tokens cannot be saved. The store's error must
        // reach the caller and no session may stay in memory, or the user would seem signed in and
        // be signed out at the next start.
        f.stores.secure.setFailing(true);
        QVERIFY(failureOf<SecureStoreException>(repository.login("sara@example.com", "pw")));
        QVERIFY(!repository.currentSession());
        QCOMPARE(settledCount(events), 0);
    }

    void aResponseThatIsNoSessionChangesNothing()
    {
        AuthFixture f;
        // A reply with nothing but an access token is refused before anything is written, so
        // memory and store both stay empty.
        f.server.enqueue("/auth/login", ScriptedResponse::json(R"({"access_token":"a"})"));
        RemoteAuthRepository repository(f.client, DeviceIdentity(f.stores.preferences), TokenStore(f.stores.secure));
        QVERIFY(failureOf<FormatException>(repository.login("sara@example.com", "pw")));
        QVERIFY(!repository.currentSession());
        QVERIFY(f.stores.secure.entries().isEmpty());
    }

    void updateSessionStoresTheThirteenKeys()
    {
        AuthFixture f;
        f.server.enqueue("/auth/login", ScriptedResponse::json(sessionBody("a1", "r1", "extra")));
        RemoteAuthRepository repository(f.client, DeviceIdentity(f.stores.preferences), TokenStore(f.stores.secure));
        runTask(repository.login("sara@example.com", "pw"));
        settle();
        QSignalSpy events(&repository, &AuthRepository::authState);

        repository.updateSession([](const Session &s) { return s.copyWith({.displayName = QStringLiteral("Sara K")}); });
        // The change shows in memory at once while the write follows later, which is why the next
        // check waits and this one does not.
        QCOMPARE(repository.currentSession()->displayName, QStringLiteral("Sara K"));
        QTRY_COMPARE(storedSession(f.stores.secure).value("display_name").toString(), QStringLiteral("Sara K"));
        // The entry is now written from the session's own fields. The sign-in left six members,
        // the usual five and the extra one; after the update there are thirteen and the extra one
        // is gone.
        QCOMPARE(storedSession(f.stores.secure).size(), 13);
        QVERIFY(!storedSession(f.stores.secure).contains("extra"));
        QCOMPARE(settledCount(events), 1);
    }

    void googleNeedsAGatewayAndTheGoogleProvider()
    {
        AuthFixture f;
        RemoteAuthRepository repository(f.client, DeviceIdentity(f.stores.preferences), TokenStore(f.stores.secure));
        // No gateway has been set up here and the provider is not Google, so the call has to fail
        // with an AuthException that carries the key for social sign-in.
        const auto failure = failureOf<AuthException>(repository.signInWithSocial("Apple"));
        QVERIFY(failure);
        QCOMPARE(failure->key(), QStringLiteral("auth.error.socialFailed"));
    }

    void theStandInSignsInWithoutTheService()
    {
        // Needs no AuthFixture: with no repository installed, the shared demo repository answers.
        // This holds only if the earlier tests have cleared the one they installed.
        QCOMPARE(&appAuthRepository(), static_cast<AuthRepository *>(&demoAuthRepository()));
        QVERIFY(appAuthRepository().isDemo());
        ScopedStores stores;
        // A separate object on its own preferences, so the shared demo repository is not signed in
        // by this test.
        DemoAuthRepository demo(&stores.preferences);
        const auto refused = failureOf<AuthException>(demo.login("", "pw"));
        QCOMPARE(refused->key(), QStringLiteral("auth.error.invalidCredentials"));
        const Session session = runTask(demo.login("kim@example.com", "pw"));
        // The display name is taken from the email, as the part before the @ sign.
        QCOMPARE(session.displayName, QStringLiteral("kim"));
        QVERIFY(session.userId.startsWith("user-"));
        QVERIFY(stores.preferences.contains(DemoAuthRepository::kSessionKey));
        // A second object on the same preferences plays a restart. It must hold the session
        // straight after construction, where the remote repository needs a call to restore().
        QCOMPARE(DemoAuthRepository(&stores.preferences).currentSession(), std::optional(session));
        runTask(demo.logout(false));
        QVERIFY(!stores.preferences.contains(DemoAuthRepository::kSessionKey));
    }
};

// Runs the slots under a QCoreApplication, whose event loop delivers the queued auth events and
// carries the loopback traffic.
QTEST_GUILESS_MAIN(RemoteAuthRepositoryTest)
#include "tst_remote_auth_repository.moc"

/*
 * Drives PushNotificationClient with a recording gateway and a loopback API server. Logging in
 * sends the device token to the server and connects the gateway's signals; messages then leave
 * through two hooks, one for locations to open and one for banner texts, which the fixture
 * collects in lists. Revoking sends the token again with DELETE. Further cases cover how a tapped
 * message is turned into a location, which locations the real router will open, how banner text is
 * built and how the preference is stored.
 */
#include "app/routing/AppRouter.h"
#include "core/navigation/HistoryService.h"
#include "core/notifications/NotificationPrefs.h"
#include "core/notifications/PushNotificationClient.h"
#include "core/storage/KeyValueStore.h"
#include "FakeClock.h"
#include "LoopbackApi.h"
#include "platform/push/PushMessagingGateway.h"
#include "RecordingPushGateway.h"
#include "RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace zel;
using test::RecordingPushGateway;
using test::ScriptedResponse;

namespace {

using test::RecordingPushGateway;

const QByteArray kTokenPath = "/devices/fcm-token";

// Members are built in the order declared and destroyed in reverse. The client refers to the
// gateway and prefs, and its callbacks capture this fixture, so it must stay last, and the fixture
// must not be copied or moved.
struct PushFixture {
    test::FakeClock clock;
    test::LoopbackApi api;
    MemoryKeyValueStore preferences;
    NotificationPrefs prefs{[this]() -> KeyValueStore & { return preferences; }};
    RecordingPushGateway gateway;
    QStringList routes;
    QStringList banners;
    PushNotificationClient client{gateway, PushTokenRepository([this]() -> ApiClient & { return api.client; }), prefs,
                                  PushNotificationClient::Hooks{
                                      [this](const QString &location) { routes << location; },
                                      [this](const PushMessage &message) { banners << foregroundBannerText(message); }}};

    // Requests succeed with 204 unless a case sets another default before it makes its call.
    PushFixture() { api.server.setDefault(ScriptedResponse::withStatus(204)); }
};

// Builds a message with neither title nor body, so only the data map can influence the result.
PushMessage withData(QVariantMap data) { return PushMessage{std::nullopt, std::nullopt, std::move(data)}; }

}

// Lets the data tables hold PushMessage values and QFETCH read them back. The macro has to stand
// at global scope.
Q_DECLARE_METATYPE(zel::PushMessage)

class PushNotificationClientTest : public QObject {
    Q_OBJECT
private slots:
    void registersTheTokenAfterLogin()
    {
        PushFixture f;
        // Set before the login call, because the message that launched the app is opened during
        // initAfterLogin().
        f.gateway.initialMessage = withData({{"route", "/movie/m1"}});
        QVERIFY(test::runTask(f.client.initAfterLogin()));
        QCOMPARE(f.api.server.count(kTokenPath), 1);
        const test::RecordedRequest &request = f.api.server.requests().constLast();
        QCOMPARE(request.method, QByteArray("POST"));
        // Two tokens are involved: the one in this header authorizes the request, while the one in
        // the body names the device.
        QCOMPARE(request.header("authorization"), QByteArray("Bearer token-1"));
        QCOMPARE(QJsonDocument::fromJson(request.body).object(), QJsonObject({{"token", "device-token-1"}}));
        QCOMPARE(f.routes, QStringList{"/movie/m1"});

        // A second call registers again but wires the listeners only once.
        QVERIFY(test::runTask(f.client.initAfterLogin()));
        QCOMPARE(f.api.server.count(kTokenPath), 2);
        emit f.gateway.foregroundMessage(PushMessage{QStringLiteral("New episode"), QStringLiteral("S2E1"), {}});
        // Had the second call connected the signals again, this list would hold the text twice.
        QCOMPARE(f.banners, QStringList{"New episode — S2E1"});
        emit f.gateway.messageOpenedFromBackground(withData({{"route", "/album/a1"}}));
        // The launch route appears only once, so the second call did not open it again.
        QCOMPARE(f.routes, QStringList({"/movie/m1", "/album/a1"}));
    }

    void stopsEarlyWithoutConsentOrToken()
    {
        {
            PushFixture f;
            // Written straight to the store under the key NotificationPrefs reads. The preference
            // is checked first, so the gateway is never asked for permission.
            f.preferences.setBool(QStringLiteral("notifications.push_enabled"), false);
            QVERIFY(!test::runTask(f.client.initAfterLogin()));
            QCOMPARE(f.gateway.permissionRequests, 0);
        }
        {
            PushFixture f;
            f.gateway.permissionGranted = false;
            QVERIFY(!test::runTask(f.client.initAfterLogin()));
            QCOMPARE(f.api.server.count(kTokenPath), 0);
        }
        {
            PushFixture f;
            // The optional holds a value here, but a null string. That counts as having no token,
            // just like an empty optional would.
            f.gateway.token = QString();
            QVERIFY(!test::runTask(f.client.initAfterLogin()));
            QCOMPARE(f.api.server.count(kTokenPath), 0);
        }
        {
            // A refused registration still counts as obtaining the token.
            PushFixture f;
            f.api.server.setDefault(ScriptedResponse::withStatus(500));
            QVERIFY(test::runTask(f.client.initAfterLogin()));
        }
    }

    void theDesktopServiceIsUnsupported()
    {
        test::FakeClock clock;
        MemoryKeyValueStore preferences;
        NotificationPrefs prefs([&]() -> KeyValueStore & { return preferences; });
        UnsupportedPushMessagingGateway gateway;
        test::LoopbackApi api;
        PushNotificationClient client(gateway, PushTokenRepository([&]() -> ApiClient & { return api.client; }), prefs, {});
        QVERIFY(!test::runTask(client.initAfterLogin()));
        // With no token to withdraw, revoking has nothing to do and reports success without a
        // request.
        QVERIFY(test::runTask(client.revokeTokenRegistration()));
        QVERIFY(api.server.requests().isEmpty());
    }

    void revokesTheRegistration()
    {
        PushFixture f;
        QVERIFY(test::runTask(f.client.revokeTokenRegistration()));
        const test::RecordedRequest &request = f.api.server.requests().constLast();
        QCOMPARE(request.method, QByteArray("DELETE"));
        QCOMPARE(QJsonDocument::fromJson(request.body).object(), QJsonObject({{"token", "device-token-1"}}));

        // The count stays at 1, which is the earlier DELETE: without a token no request goes out
        // and the result is still true.
        f.gateway.token.reset();
        QVERIFY(test::runTask(f.client.revokeTokenRegistration()));
        QCOMPARE(f.api.server.count(kTokenPath), 1);

        f.gateway.token = QStringLiteral("t2");
        f.api.server.setDefault(ScriptedResponse::withStatus(500));
        // Unlike registration, where a 500 still gives true, a refused revocation is reported as
        // false.
        QVERIFY(!test::runTask(f.client.revokeTokenRegistration()));
    }

    void tapsOpenTheirLocation_data()
    {
        QTest::addColumn<PushMessage>("message");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("route") << withData({{"route", "/movie/m1"}}) << QStringList{"/movie/m1"};
        // An empty route does not end the search; the type then decides, and with a media_id
        // present the tap leads to /downloads.
        QTest::newRow("download complete") << withData({{"route", ""}, {"type", "download_complete"}, {"media_id", "m1"}})
                                           << QStringList{"/downloads"};
        QTest::newRow("download expiring") << withData({{"type", "download_expiring"}, {"media_id", "m1"}})
                                           << QStringList{"/downloads"};
        // The type alone is not enough: without a media_id nothing is opened.
        QTest::newRow("download without media") << withData({{"type", "download_complete"}}) << QStringList{};
        // QVariant would readily convert 7 to the text "7", so the stored type has to be checked
        // before the value is used as a location.
        QTest::newRow("route that is not text") << withData({{"route", 7}}) << QStringList{};
        QTest::newRow("nothing") << withData({}) << QStringList{};
    }

    void tapsOpenTheirLocation()
    {
        QFETCH(PushMessage, message);
        QFETCH(QStringList, routes);
        PushFixture f;
        // Called without initAfterLogin(), since handling a tap needs neither a token nor
        // connected signals.
        f.client.handleTap(message);
        QCOMPARE(f.routes, routes);
    }

    void onlyPagesOfTheAppAreOpened_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("reached");
        QTest::newRow("detail page") << "/movie/m1" << "/movie/m1";
        QTest::newRow("standalone page") << "/downloads" << "/downloads";
        QTest::newRow("web address") << "https://evil.example/movie/m1" << "/";
        // Starts with a slash like a page of the app, but two slashes introduce a host, so testing
        // only the first character would let it through.
        QTest::newRow("other host") << "//evil.example/movie/m1" << "/";
        QTest::newRow("other scheme") << "javascript:alert(1)" << "/";
        QTest::newRow("unknown page") << "/no/such/page" << "/";
        // The same path as the first row without its leading slash; it is not completed to
        // /movie/m1 but ends at the home page.
        QTest::newRow("relative") << "movie/m1" << "/";
    }

    void onlyPagesOfTheAppAreOpened()
    {
        QFETCH(QString, location);
        QFETCH(QString, reached);
        test::FakeClock clock;
        const auto router = createAppRouter();
        HistoryService history;
        history.attach(*router);
        openPushRoute(location, *router, history);
        QCOMPARE(router->location(), reached);
    }

    void bannerText_data()
    {
        QTest::addColumn<PushMessage>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << PushMessage{QStringLiteral("T"), QStringLiteral("B"), {}} << "T — B";
        // The title is present but null, and it is treated as missing, so no dash is put before
        // the body.
        QTest::newRow("body only") << PushMessage{QString(), QStringLiteral("B"), {}} << "B";
        QTest::newRow("neither") << PushMessage{} << "";
    }

    void bannerText()
    {
        QFETCH(PushMessage, message);
        QFETCH(QString, text);
        QCOMPARE(foregroundBannerText(message), text);
    }

    void preferenceIsStoredAndAnnounced()
    {
        MemoryKeyValueStore preferences;
        NotificationPrefs prefs([&]() -> KeyValueStore & { return preferences; });
        // Push is on by default: nothing has been stored at this point.
        QVERIFY(prefs.enabled());
        QSignalSpy changes(&prefs, &ChangeNotifier::changed);
        prefs.setEnabled(false);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(preferences.getBool(QStringLiteral("notifications.push_enabled")), std::optional(false));
        // A second object over the same store has no memory of setEnabled(), so its value can only
        // come from what was saved.
        NotificationPrefs reloaded([&]() -> KeyValueStore & { return preferences; });
        reloaded.ensureHydrated();
        QVERIFY(!reloaded.enabled());
    }
};

QTEST_MAIN(PushNotificationClientTest)
#include "tst_push_notification_client.moc"

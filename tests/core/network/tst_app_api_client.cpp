/*
 * Follows the process-wide API client from unresolved configuration, through its creation with the
 * resolved base address, to its temporary replacement by a test's own client.
 */
#include "core/network/ApiClient.h"
#include "core/network/ApiConfig.h"

#include <QTest>
#include <stdexcept>

using namespace zel;

// The process client is created once per process, so these cases run in this order.
class AppApiClientTest : public QObject {
    Q_OBJECT
private slots:
    void cannotBeUsedBeforeTheConfigurationIsResolved()
    {
        QVERIFY(!ApiConfig::isResolved());
        QVERIFY(ApiConfig::applyRemoteBaseUrl(QStringLiteral("https://eu.api.zelvanta.example/"), QStringLiteral("v1")));
        // Applying an address is not enough: until markResolved() is called, asking for the client
        // throws.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, appApiClient());
    }

    void takesTheResolvedBaseAndKeepsIt()
    {
        ApiConfig::markResolved();
        ApiClient &client = appApiClient();
        QCOMPARE(client.baseUrl(), QStringLiteral("https://eu.api.zelvanta.example/api/v1"));

        // The new address is accepted, yet the existing client keeps the eu base, because the base
        // is taken when the client is created.
        QVERIFY(ApiConfig::applyRemoteBaseUrl(QStringLiteral("https://us.api.zelvanta.example"), QStringLiteral("v1")));
        QCOMPARE(&appApiClient(), &client);
        QCOMPARE(appApiClient().baseUrl(), QStringLiteral("https://eu.api.zelvanta.example/api/v1"));
    }

    void testsCanInstallTheirOwnClient()
    {
        ApiClient &process = appApiClient();
        ApiClient own(QStringLiteral("http://127.0.0.1:9"));
        setAppApiClient(&own);
        QCOMPARE(&appApiClient(), &own);
        // The installed client is a local object, so the override must be removed before it goes
        // out of scope. Null brings back the same process client as before.
        setAppApiClient(nullptr);
        QCOMPARE(&appApiClient(), &process);
    }
};

QTEST_GUILESS_MAIN(AppApiClientTest)
#include "tst_app_api_client.moc"

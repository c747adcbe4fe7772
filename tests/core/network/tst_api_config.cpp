/*
 * Checks which remote base addresses ApiConfig accepts and how text is escaped before it enters an
 * address. Each table row is applied once and then read back as return value, stored remote base
 * and effective base. That state is static, so it has to be reset between rows.
 */
#include "core/network/ApiConfig.h"
#include "core/network/PathSegment.h"

#include <QTest>

using namespace zel;

class ApiConfigTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each function and each data row, so an address accepted in one row
    // cannot carry over into the next.
    void cleanup() { ApiConfig::resetForTesting(); }

    void appliesOnlyAllowedOriginsAndVersionV1_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("subdomain") << "https://eu.api.zelvanta.example/" << "v1" << "https://eu.api.zelvanta.example/api/v1";
        // Trailing slashes go but the path stays: /edge// becomes /edge before /api/v1 is added.
        QTest::newRow("apex with path") << "https://zelvanta.example/edge//" << "v1" << "https://zelvanta.example/edge/api/v1";
        QTest::newRow("http") << "http://api.zelvanta.example" << "v1" << "";
        QTest::newRow("user info") << "https://u:p@api.zelvanta.example" << "v1" << "";
        QTest::newRow("query") << "https://api.zelvanta.example/?x=1" << "v1" << "";
        QTest::newRow("fragment") << "https://api.zelvanta.example/#f" << "v1" << "";
        QTest::newRow("other domain") << "https://api.example.org" << "v1" << "";
        // The host ends in the allowed domain's letters without a dot before them, so a bare
        // suffix comparison would accept it.
        QTest::newRow("suffix without dot") << "https://evilzelvanta.example" << "v1" << "";
        QTest::newRow("version v2") << "https://api.zelvanta.example" << "v2" << "";
        QTest::newRow("not a url") << "https://" << "v1" << "";
    }
    void appliesOnlyAllowedOriginsAndVersionV1()
    {
        QFETCH(QString, base);
        QFETCH(QString, version);
        QFETCH(QString, expected);
        QCOMPARE(ApiConfig::applyRemoteBaseUrl(base, version), !expected.isEmpty());
        QCOMPARE(ApiConfig::remoteBaseUrl().value_or(QString()), expected);
        // A refused address leaves the built-in default in effect.
        QCOMPARE(ApiConfig::effectiveBaseUrl(), expected.isEmpty() ? QStringLiteral("https://api.zelvanta.example/api/v1") : expected);
    }

    void pathSegmentsCannotChangeTheRoute()
    {
        // The dots stay as they are; encoding the slashes is what keeps ".." from becoming a path
        // segment of its own.
        QCOMPARE(pathSegment(QStringLiteral("a/../b?x#y%")), QStringLiteral("a%2F..%2Fb%3Fx%23y%25"));
        QCOMPARE(pathSegment(QStringLiteral("ترانه 1")), QStringLiteral("%D8%AA%D8%B1%D8%A7%D9%86%D9%87%201"));
        QCOMPARE(queryValue(QStringLiteral("a&b=c+d")), QStringLiteral("a%26b%3Dc%2Bd"));
    }
};

QTEST_GUILESS_MAIN(ApiConfigTest)
#include "tst_api_config.moc"

/*
 * Checks that error text loses its secrets and keeps everything around them. Each row pairs a text
 * with its expected result, and the test compares the two exactly, so a lost space or a changed
 * letter case fails as well.
 */
#include "core/crash/ClientErrorScrubber.h"

#include <QTest>

using namespace zel;

class ClientErrorScrubberTest : public QObject {
    Q_OBJECT
private slots:
    void scrubsSecrets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scrubbed");
        QTest::newRow("query") << "GET https://cdn.example/a/b.m3u8?sig=abc&exp=1 failed"
                               << "GET https://cdn.example/a/b.m3u8?[redacted] failed";
        // A fragment is treated like a query: the "#" turns into "?", and the full stop after it
        // goes too, since the cut runs to the end of the word.
        QTest::newRow("fragment") << "at http://host:8080/p#token-here." << "at http://host:8080/p?[redacted]";
        QTest::newRow("clean url") << "see https://api.example/v1/items (404)" << "see https://api.example/v1/items (404)";
        QTest::newRow("upper-case scheme") << "HTTPS://cdn.example/x?X-Amz-Signature=1" << "HTTPS://cdn.example/x?[redacted]";
        QTest::newRow("bearer") << "Authorization: Bearer eyJ.abc-def_ghi/+= sent"
                                << "Authorization: Bearer [redacted] sent";
        // The value ends at "&", so the harmless user=a after it stays.
        QTest::newRow("password keeps its case") << "login PASSWORD=hunter2&user=a" << "login PASSWORD=[redacted]&user=a";
        QTest::newRow("assigned tokens") << "refresh_token=r1 access_token=a1 key=k1 signature=s"
                                         << "refresh_token=[redacted] access_token=[redacted] key=[redacted] signature=[redacted]";
        // Spacing around the colons must survive, and the escaped quote in a\"1 belongs to the
        // value: stopping there would leave the 1 behind.
        QTest::newRow("json secrets")
            << "body {\"refresh_token\": \"r.1\", \"access_token\":\"a\\\"1\", \"Password\" : \"p\", \"token\":\"t\", \"user\":\"u\"}"
            << "body {\"refresh_token\": \"[redacted]\", \"access_token\":\"[redacted]\", \"Password\" : \"[redacted]\", \"token\":\"[redacted]\", \"user\":\"u\"}";
        QTest::newRow("no secrets") << "engine stopped: code 3" << "engine stopped: code 3";
    }

    void scrubsSecrets()
    {
        QFETCH(QString, text);
        QFETCH(QString, scrubbed);
        QCOMPARE(scrubClientErrorText(text), scrubbed);
    }
};

QTEST_MAIN(ClientErrorScrubberTest)
#include "tst_client_error_scrubber.moc"

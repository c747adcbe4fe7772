/*
 * Runs log-like messages through scrubUrls and compares the whole result, so the words around an
 * address are checked as well as the address. Host, port and path must survive.
 */
#include "base/UrlScrubber.h"

#include <QTest>

using namespace zel;

class UrlScrubberTest : public QObject {
    Q_OBJECT
private slots:
    void dropsQueryFragmentAndUserInfo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text") << "Connection refused" << "Connection refused";
        QTest::newRow("no query") << "open https://cdn.example/a.m3u8 now" << "open https://cdn.example/a.m3u8 now";
        // The query runs up to the next space or the end, so the full stop after exp=9 goes with
        // it.
        QTest::newRow("signed") << "Failed to open https://cdn.example/v/1.mp4?sig=abc&exp=9."
                                << "Failed to open https://cdn.example/v/1.mp4";
        // The closing quote ends the address and stays in the text.
        QTest::newRow("quoted") << "Opening 'http://h:8080/a?token=x' for reading" << "Opening 'http://h:8080/a' for reading";
        QTest::newRow("fragment") << "see https://h/p#access_token=x" << "see https://h/p";
        // Schemes other than http are scrubbed too; the port after the host is kept.
        QTest::newRow("user info") << "tcp://user:pw@h:1/x?y" << "tcp://h:1/x";
        QTest::newRow("several") << "a https://x/1?s=1 b https://y/2?s=2 c" << "a https://x/1 b https://y/2 c";
        // A line break ends an address, so the second line survives.
        QTest::newRow("multi-line") << "http://a/b?c=d\nhttp://e/f?g=h" << "http://a/b\nhttp://e/f";
    }
    void dropsQueryFragmentAndUserInfo()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(scrubUrls(text), expected);
    }
};

QTEST_GUILESS_MAIN(UrlScrubberTest)
#include "tst_url_scrubber.moc"

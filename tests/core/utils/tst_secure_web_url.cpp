// Which addresses handed out by the service may be fetched: https, and plain http only
// on this machine's loopback.
#include "base/WebUrl.h"

#include <QTest>

using namespace zel;

// QUrl parses each address before isSecureWebUrl sees it, so the answer must rest on scheme and
// host together.
class SecureWebUrlTest : public QObject {
    Q_OBJECT
private slots:
    void onlyHttpsLeavesTheMachine_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("secure");
        QTest::newRow("https") << "https://cdn.example/a.mp4?sig=1" << true;
        // QUrl lowers the scheme while parsing, so capitals must make no difference.
        QTest::newRow("https in capitals") << "HTTPS://cdn.example/a.mp4" << true;
        QTest::newRow("plain http") << "http://cdn.example/a.mp4?sig=1" << false;
        QTest::newRow("plain http to a private address") << "http://192.168.1.5/a.mp4" << false;
        // The host merely begins with the loopback address. Matching by prefix would accept it, so
        // the whole host has to be compared.
        QTest::newRow("plain http named like loopback") << "http://127.0.0.1.example/a.mp4" << false;
        // The port is not part of the host and must not spoil the match.
        QTest::newRow("plain http to loopback") << "http://127.0.0.1:8080/a.mp4" << true;
        QTest::newRow("plain http to IPv6 loopback") << "http://[::1]:8080/a.mp4" << true;
        QTest::newRow("plain http to localhost") << "http://localhost/a.mp4" << true;
        QTest::newRow("local file") << "file:///tmp/a.mp4" << false;
        QTest::newRow("other scheme") << "ftp://cdn.example/a.mp4" << false;
        // The third slash starts the path and leaves the host empty, so the right scheme alone is
        // not enough.
        QTest::newRow("no host") << "https:///a.mp4" << false;
    }
    void onlyHttpsLeavesTheMachine()
    {
        QFETCH(QString, url);
        QFETCH(bool, secure);
        QCOMPARE(isSecureWebUrl(QUrl(url)), secure);
    }
};

QTEST_GUILESS_MAIN(SecureWebUrlTest)
#include "tst_secure_web_url.moc"

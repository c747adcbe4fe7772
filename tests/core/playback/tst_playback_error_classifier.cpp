/*
 * Checks how free-form player error text is sorted into playback error codes, and which string
 * each code is written as. The classifier test is table-driven: Qt Test runs its body once for
 * each row of the _data function. Several rows contain words that fit two codes, which fixes the
 * precedence between rules.
 */
#include "core/playback/PlaybackErrorClassifier.h"

#include <QTest>

using namespace zel;

class PlaybackErrorClassifierTest : public QObject {
    Q_OBJECT
private slots:
    void classifiesByTheFirstMatchingRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PlaybackErrorCode>("code");
        QTest::newRow("http 403") << "HTTP error 403 Forbidden" << PlaybackErrorCode::http4xx;
        QTest::newRow("error 502") << "error 502" << PlaybackErrorCode::http5xx;
        // The text fits both the decode and the status rule; the number wins.
        QTest::newRow("status beats decoder") << "decoder error 500" << PlaybackErrorCode::http5xx;
        // The gap is counted from the end of "HTTP": ": server is " is 12 characters, the longest
        // accepted, and "was" makes it 13.
        QTest::newRow("status 12 characters on") << "HTTP: server is 404" << PlaybackErrorCode::http4xx;
        QTest::newRow("status 13 characters on") << "HTTP: server was 404" << PlaybackErrorCode::unknown;
        // The digits of "1.1" stand between "http" and 404, so the status is not picked up.
        QTest::newRow("version digits break the run") << "http/1.1 404" << PlaybackErrorCode::unknown;
        QTest::newRow("status without http or error") << "server returned 404 not found" << PlaybackErrorCode::unknown;
        // 404 followed by another digit is not taken as a status.
        QTest::newRow("not a whole status") << "error 4041" << PlaybackErrorCode::unknown;
        QTest::newRow("timeout before network") << "Connection timed out" << PlaybackErrorCode::timeout;
        // Matching ignores case, as the upper-case word here shows.
        QTest::newRow("timeout") << "read TIMEOUT" << PlaybackErrorCode::timeout;
        QTest::newRow("tls") << "tls handshake failed" << PlaybackErrorCode::network;
        QTest::newRow("resolve") << "Failed to resolve hostname" << PlaybackErrorCode::network;
        QTest::newRow("tcp") << "tcp: Connection refused" << PlaybackErrorCode::network;
        QTest::newRow("no demuxer") << "no demuxer found" << PlaybackErrorCode::unsupportedContainer;
        QTest::newRow("unrecognized") << "unrecognized file format" << PlaybackErrorCode::unsupportedContainer;
        // Also contains "codec", which alone gives decode two rows down, so the unsupported rule
        // has to come first.
        QTest::newRow("unsupported") << "Unsupported codec profile" << PlaybackErrorCode::unsupportedContainer;
        QTest::newRow("decoder") << "video decoder error" << PlaybackErrorCode::decode;
        QTest::newRow("codec") << "codec not found" << PlaybackErrorCode::decode;
        QTest::newRow("anything else") << "something happened" << PlaybackErrorCode::unknown;
        QTest::newRow("empty") << "" << PlaybackErrorCode::unknown;
    }
    void classifiesByTheFirstMatchingRule()
    {
        QFETCH(QString, text);
        QFETCH(PlaybackErrorCode, code);
        QCOMPARE(classifyNativePlaybackError(text), code);
    }

    // Spells out the strings rather than deriving them, so renaming an enumerator cannot silently
    // change its wire value. A new code is covered only once its pair is added here.
    void wireValues()
    {
        const QList<std::pair<PlaybackErrorCode, QString>> expected = {
            {PlaybackErrorCode::noUrl, "no_url"},       {PlaybackErrorCode::unsupportedContainer, "unsupported_container"},
            {PlaybackErrorCode::network, "network"},    {PlaybackErrorCode::decode, "decode"},
            {PlaybackErrorCode::premiumBlock, "premium_block"}, {PlaybackErrorCode::http4xx, "http_4xx"},
            {PlaybackErrorCode::http5xx, "http_5xx"},   {PlaybackErrorCode::timeout, "timeout"},
            {PlaybackErrorCode::unknown, "unknown"},
        };
        for (const auto &[code, wire] : expected)
            QCOMPARE(wireValue(code), wire);
    }
};

QTEST_GUILESS_MAIN(PlaybackErrorClassifierTest)
#include "tst_playback_error_classifier.moc"

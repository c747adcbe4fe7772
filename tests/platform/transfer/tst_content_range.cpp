// The Content-Range reader: what a ranged answer may say and what it may not.
#include "platform/transfer/ContentRange.h"

#include <QTest>

using namespace zel;

// Lets the optional travel through QVariant, which the test table uses to store its columns and
// hand them back to QFETCH.
Q_DECLARE_METATYPE(std::optional<zel::ContentRange>)

class ContentRangeTest : public QObject {
    Q_OBJECT
private slots:
    void readsOrRefuses_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<std::optional<ContentRange>>("expected");
        // An empty optional is the expected result for each header that must be refused.
        const std::optional<ContentRange> refused;
        QTest::newRow("range with total") << QByteArray("bytes 100-199/1000") << std::optional(ContentRange{100, 199, 1000});
        QTest::newRow("last byte") << QByteArray("bytes 999-999/1000") << std::optional(ContentRange{999, 999, 1000});
        // A total of -1 stands for "*", so it cannot be mistaken for a real length.
        QTest::newRow("unknown total") << QByteArray("bytes 0-9/*") << std::optional(ContentRange{0, 9, -1});
        // With no range given, both ends are -1 and only the total is known.
        QTest::newRow("unsatisfied") << QByteArray("bytes */1000") << std::optional(ContentRange{-1, -1, 1000});
        QTest::newRow("spaces around") << QByteArray("  bytes 5-6/7 ") << std::optional(ContentRange{5, 6, 7});
        // This is the largest signed 64-bit value. The row after it starts one higher, so together
        // they pin the exact limit.
        QTest::newRow("largest total") << QByteArray("bytes 0-0/9223372036854775807")
                                       << std::optional(ContentRange{0, 0, 9223372036854775807LL});
        QTest::newRow("start overflows") << QByteArray("bytes 9223372036854775808-9223372036854775809/*") << refused;
        QTest::newRow("end overflows") << QByteArray("bytes 0-99999999999999999999/*") << refused;
        QTest::newRow("total overflows") << QByteArray("bytes 0-9/99999999999999999999") << refused;
        QTest::newRow("unsatisfied total overflows") << QByteArray("bytes */18446744073709551616") << refused;
        QTest::newRow("end before start") << QByteArray("bytes 200-100/1000") << refused;
        QTest::newRow("start past total") << QByteArray("bytes 1500-1600/1000") << refused;
        // Both ends are inclusive, so the highest end allowed for a total of 1000 is 999.
        QTest::newRow("end at total") << QByteArray("bytes 0-1000/1000") << refused;
        // Even byte 0 lies outside content of length 0, so no range can describe it.
        QTest::newRow("empty content") << QByteArray("bytes 0-0/0") << refused;
        // Each half may be unknown alone, but a header that leaves out both says nothing.
        QTest::newRow("nothing known") << QByteArray("bytes */*") << refused;
        QTest::newRow("negative") << QByteArray("bytes -5-9/10") << refused;
        QTest::newRow("other unit") << QByteArray("items 0-9/10") << refused;
        QTest::newRow("missing end") << QByteArray("bytes 10-/100") << refused;
        QTest::newRow("empty") << QByteArray() << refused;
    }
    void readsOrRefuses()
    {
        QFETCH(QByteArray, header);
        QFETCH(std::optional<ContentRange>, expected);
        // The whole optional is compared, so a refusal and a range with wrong numbers both show up
        // as a mismatch.
        QCOMPARE(parseContentRange(header), expected);
    }
};

QTEST_GUILESS_MAIN(ContentRangeTest)
#include "tst_content_range.moc"

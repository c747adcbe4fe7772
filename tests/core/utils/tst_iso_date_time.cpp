/*
 * Checks a reader of ISO date and time text against fixed expectations and against Qt's own
 * parser. Each row gives a text and the date it should yield, with an invalid date meaning that
 * the reader must return nothing. The time zone is set once before the rows are built, because
 * some expectations depend on local time.
 */
#include "core/utils/IsoDateTime.h"

#include <QTest>
#include <ctime>

using namespace zel;

class IsoDateTimeTest : public QObject {
    Q_OBJECT
private slots:
    // A zone away from UTC, so a day read as UTC midnight instead of local shows.
    void initTestCase()
    {
        qputenv("TZ", "Asia/Tehran");
        // Makes the C library read the changed variable; it may otherwise keep the zone it already
        // loaded.
        tzset();
    }

    void readsAsQtDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: nothing is read
        const QDate day(2024, 3, 5);
        QTest::newRow("service form") << "2024-03-05T10:00:00Z" << QDateTime(day, QTime(10, 0), Qt::UTC);
        QTest::newRow("milliseconds") << "2024-03-05T10:00:00.123Z" << QDateTime(day, QTime(10, 0, 0, 123), Qt::UTC);
        // In this zone midnight on 5 March is 20:30 UTC on the 4th, so the wrong reading is three
        // and a half hours off.
        QTest::newRow("bare day, local midnight") << "2024-03-05" << day.startOfDay();
        QTest::newRow("leap day") << "2024-02-29T23:59:59Z" << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC);
        // The fraction is a decimal part, not a count of milliseconds: .5 is 500 ms, not 5.
        QTest::newRow("short fraction") << "2024-03-05T10:00:00.5Z" << QDateTime(day, QTime(10, 0, 0, 500), Qt::UTC);
        QTest::newRow("no seconds") << "2024-03-05T10:00Z" << QDateTime(day, QTime(10, 0), Qt::UTC);
        QTest::newRow("space for T") << "2024-03-05 10:00:00Z" << QDateTime(day, QTime(10, 0), Qt::UTC);
        // The offset is given in seconds: 3 × 3600 + 1800 is 12600.
        QTest::newRow("offset") << "2024-03-05T10:00:00+03:30"
                                << QDateTime(day, QTime(10, 0), Qt::OffsetFromUTC, 3 * 3600 + 1800);
        QTest::newRow("local time") << "2024-03-05T10:00:00" << QDateTime(day, QTime(10, 0));
        // Hour 24 is accepted with zero minutes and seconds, and rolls over to 00:00 on 6 March.
        QTest::newRow("end of day") << "2024-03-05T24:00:00Z" << QDateTime(day.addDays(1), QTime(0, 0), Qt::UTC);
        QTest::newRow("no such day") << "2023-02-29T10:00:00Z" << QDateTime();
        QTest::newRow("second 60") << "2024-03-05T10:00:60Z" << QDateTime();
        QTest::newRow("hour 25") << "2024-03-05T25:00:00Z" << QDateTime();
        QTest::newRow("month 13") << "2024-13-05" << QDateTime();
        QTest::newRow("letter in year") << "2O24-03-05T10:00:00Z" << QDateTime();
        // These are digits in Unicode terms, so a check that accepts any Unicode digit would let
        // them through.
        QTest::newRow("Persian digits") << u"۲۰۲۴-03-05"_qs << QDateTime();
        QTest::newRow("letter in hour") << "2024-03-05T1a:00:00Z" << QDateTime();
        QTest::newRow("cut short") << "2024-03-05T10:0" << QDateTime();
        QTest::newRow("trailing text") << "2024-03-05T10:00:00Zx" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("words") << "yesterday" << QDateTime();
    }
    void readsAsQtDoes()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> read = readIsoDateTime(text);
        QCOMPARE(read.has_value(), expected.isValid());
        if (read) {
            QCOMPARE(*read, expected);
            // Equality of QDateTime compares the moment alone, so the same moment held as UTC or
            // with an offset would pass without this.
            QCOMPARE(read->timeSpec(), expected.timeSpec());
        }
        // Qt treats two invalid dates as equal, so this line also holds for the rejected texts.
        QCOMPARE(read.value_or(QDateTime()), QDateTime::fromString(text, Qt::ISODateWithMs));
    }
};

QTEST_GUILESS_MAIN(IsoDateTimeTest)
#include "tst_iso_date_time.moc"

/*
 * Pins stableStringHash to fixed numbers for plain, accented and Persian text and for broken
 * UTF-16. Each row pairs a text with its number, and the test hashes the text and compares.
 */
#include "core/utils/StableHash.h"

#include <QTest>

using namespace zel;

class StableHashTest : public QObject {
    Q_OBJECT
private slots:
    // Seeds are kept with sessions and pick placeholder colours and buckets across
    // launches, so these values may never change.
    void isTheSameOnEveryRun_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("empty") << QString() << qint64(1339080641);
        // The qint64 casts are needed: QTest stops the run when a value's type differs from its
        // column's.
        QTest::newRow("ascii") << u"sg1"_qs << qint64(1592784851);
        QTest::newRow("Persian with joiner") << u"آهنگ\u200cها"_qs << qint64(2098339629);
        QTest::newRow("two-byte") << u"café"_qs << qint64(122458035);
        QTest::newRow("surrogate pair") << u"id-😀"_qs << qint64(827558543);
        // Half a surrogate pair is not valid UTF-16, yet it must still hash to one fixed value.
        QTest::newRow("lone high surrogate") << QString(QChar(0xd83d)) + u'a' << qint64(1019650618);
        QTest::newRow("lone low surrogate at the end") << u'a' + QString(QChar(0xde00)) << qint64(1037647150);
    }
    void isTheSameOnEveryRun()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(stableStringHash(text), expected);
    }
};

QTEST_GUILESS_MAIN(StableHashTest)
#include "tst_stable_hash.moc"

/*
 * Checks parseSvgPathData by the points it leaves in a QPainterPath, then checks the drawn size of
 * the Google mark's segments. Rows hold path text and the expected elements in order, with a curve
 * counting as three: two control points and its end.
 */
#include "core/utils/SvgPathData.h"
#include "features/auth/widgets/GoogleBrandButton.h"

#include <QTest>

using namespace zel;

// Lets QTest carry a list of points as a column and fetch it back.
Q_DECLARE_METATYPE(QList<QPointF>)

class SvgPathDataTest : public QObject {
    Q_OBJECT
private slots:
    void readsCommandsAndNumbers_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QList<QPointF>>("points");
        QTest::newRow("pairs after a move are lines") << "M1 2 3 4 5 6" << QList<QPointF>{{1, 2}, {3, 4}, {5, 6}};
        // A leading relative move counts from the origin, giving (1,1); then 2 0 leads to (3,1)
        // and 0 2 to (3,3).
        QTest::newRow("relative move and lines") << "m1 1 2 0 0 2" << QList<QPointF>{{1, 1}, {3, 1}, {3, 3}};
        // A second dot or a sign starts a new number: -.5.5 is -0.5 and 0.5, and 1e1-2E0 is 10 and
        // -2.
        QTest::newRow("numbers without separators") << "M-.5.5L1e1-2E0" << QList<QPointF>{{-0.5, 0.5}, {10, -2}};
        QTest::newRow("horizontal and vertical") << "M1 1H4v3h-2V0" << QList<QPointF>{{1, 1}, {4, 1}, {4, 4}, {2, 4}, {2, 0}};
        // S reflects the previous second control point (2,0) through (3,0) to (4,0).
        QTest::newRow("smooth curve") << "M0 0C1 0 2 0 3 0s5 0 6 0"
                                      << QList<QPointF>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {8, 0}, {9, 0}};
        // Z draws a line back to (1,1), and the next line opens a new subpath with a move there,
        // hence the point three times in all.
        QTest::newRow("close returns to the start") << "M1 1L5 1Z l1 1" << QList<QPointF>{{1, 1}, {5, 1}, {1, 1}, {1, 1}, {2, 2}};
        // An unknown letter ends the reading but keeps what came before it.
        QTest::newRow("stops at garbage") << "M1 1L2 2X3 3" << QList<QPointF>{{1, 1}, {2, 2}};
    }
    void readsCommandsAndNumbers()
    {
        QFETCH(QString, data);
        QFETCH(QList<QPointF>, points);
        const QPainterPath path = parseSvgPathData(data);
        QList<QPointF> read;
        for (int i = 0; i < path.elementCount(); ++i)
            read << QPointF(path.elementAt(i));
        QCOMPARE(read, points);
    }

    void theGoogleMarkFillsItsViewBox()
    {
        const auto &segments = GoogleGLogo::segments();
        QCOMPARE(segments.size(), 4);
        QCOMPARE(segments.at(0).colour, QColor("#EA4335"));
        QCOMPARE(segments.at(3).colour, QColor("#4285F4"));
        QRectF bounds;
        for (const auto &segment : segments) {
            QVERIFY(!segment.path.isEmpty());
            bounds |= segment.path.boundingRect();
        }
        // Leaves 0.01 of slack on each side of a 48 by 48 box for rounding in the curves.
        QVERIFY(QRectF(-0.01, -0.01, 48.02, 48.02).contains(bounds));
        QVERIFY(bounds.width() > 46 && bounds.height() > 47);
    }
};

QTEST_MAIN(SvgPathDataTest)
#include "tst_svg_path_data.moc"

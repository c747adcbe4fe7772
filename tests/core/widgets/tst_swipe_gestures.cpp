/*
 * Checks drag gestures at two levels: the release decision as plain arithmetic on SwipeProgress,
 * and whole gestures played on real widgets with synthetic mouse events. The arithmetic tests feed
 * distances and velocities by hand. The dismissal tests press, move and release over a
 * SwipeToDismiss, with a fake clock setting how fast the drag is, then look at the callback count
 * and the child's position. The last test drags a scroll area in both layout directions and reads
 * its scroll bars.
 */
#include "app/back/EdgeSwipeBack.h"
#include "core/widgets/pages/MouseDragScroll.h"
#include "core/widgets/sheets/SwipeToDismiss.h"
#include "FakeClock.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Drags down over the widget by a share of its height, the clock moving the given time
// in equal steps.
void dragDown(QWidget *widget, int fromY, double share, std::chrono::milliseconds duration, test::FakeClock &clock)
{
    // On a widget 400 high, a share of 0.30 over 1200 ms gives 120 px in four moves of 30 px, 300
    // ms apart, or 100 px/s. A share of 0.10 over 40 ms gives 1000 px/s.
    const int x = widget->width() / 2;
    const int distance = int(share * widget->height());
    constexpr int steps = 4;
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(x, fromY));
    for (int i = 1; i <= steps; ++i) {
        // The clock moves before the pointer does, so each move carries a later time than the one
        // before it. Without this the drag would have distance but no duration.
        clock.advance(duration / steps);
        QTest::mouseMove(widget, QPoint(x, fromY + distance * i / steps));
    }
    // Released where the last move ended and with no further clock step, so the release adds
    // neither distance nor a pause.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(x, fromY + distance));
}

}

class SwipeGesturesTest : public QObject {
    Q_OBJECT
private slots:
    void edgeSwipeDecision_data()
    {
        QTest::addColumn<double>("share");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<bool>("commits");
        // Distance and velocity each suffice alone, and both limits are exclusive: 0.35 together
        // with 700 still springs back.
        QTest::newRow("30 % slowly springs back") << 0.30 << 100.0 << false;
        QTest::newRow("40 % slowly commits") << 0.40 << 100.0 << true;
        QTest::newRow("10 % flung at 800 commits") << 0.10 << 800.0 << true;
        QTest::newRow("exactly the threshold springs back") << 0.35 << 700.0 << false;
        QTest::newRow("dragged back toward the edge") << -0.5 << 0.0 << false;
    }

    void edgeSwipeDecision()
    {
        QFETCH(double, share);
        QFETCH(double, velocity);
        QFETCH(bool, commits);
        SwipeProgress swipe(EdgeSwipeBackTokens::rule);
        // An extent of 1000 turns a share into a distance: 0.40 becomes 400.
        swipe.begin(1000);
        swipe.update(share * 1000);
        QCOMPARE(swipe.release(velocity), commits);
    }

    void progressStaysWithinItsRange()
    {
        SwipeProgress swipe(SwipeToDismissTokens::rule);
        swipe.begin(200);
        swipe.update(-50);
        QCOMPARE(swipe.progress(), 0.0);
        // Updates are steps added to the clamped position, not to the raw sum. Over 200, the steps
        // -50, 500 and -100 lead to 0, 200 and 100, hence 0.5; a raw sum of 350 would still read
        // 1.0.
        swipe.update(500);
        QCOMPARE(swipe.progress(), 1.0);
        swipe.update(-100);
        QCOMPARE(swipe.progress(), 0.5);
        swipe.begin(0);  // nothing to measure against: no movement
        swipe.update(100);
        QCOMPARE(swipe.progress(), 0.0);
    }

    void dragDownDismisses_data()
    {
        QTest::addColumn<int>("fromY");
        QTest::addColumn<double>("share");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<bool>("dismisses");
        // The widget is 400 high, so 20 % is 80 px and 30 % is 120 px. The fling covers only 40
        // px, less than the drag that springs back, and dismisses by its speed.
        QTest::newRow("20 % slowly springs back") << 20 << 0.20 << 1200 << false;
        QTest::newRow("30 % slowly dismisses") << 20 << 0.30 << 1200 << true;
        QTest::newRow("a fling dismisses") << 20 << 0.10 << 40 << true;
        QTest::newRow("a fling from low down dismisses") << 300 << 0.10 << 40 << true;
    }

    void dragDownDismisses()
    {
        QFETCH(int, fromY);
        QFETCH(double, share);
        QFETCH(int, durationMs);
        QFETCH(bool, dismisses);
        test::FakeClock clock;
        int dismissed = 0;
        auto *child = new QLabel(QStringLiteral("player"));
        // The callback only counts, so the widget outlives a dismissal and its resting state can
        // be checked in both outcomes.
        SwipeToDismiss swipe(child, [&] { ++dismissed; });
        swipe.resize(400, 400);
        swipe.show();
        dragDown(&swipe, fromY, share, std::chrono::milliseconds(durationMs), clock);
        QCOMPARE(dismissed, dismisses ? 1 : 0);
        // Either way the child is back in place and fully drawn.
        QCOMPARE(swipe.progress(), 0.0);
        QCOMPARE(child->geometry(), swipe.rect());
        QVERIFY(!child->graphicsEffect());
    }

    void childFollowsTheDragAndFades()
    {
        test::FakeClock clock;
        auto *child = new QLabel(QStringLiteral("player"));
        SwipeToDismiss swipe(child, [] {});
        swipe.resize(400, 400);
        swipe.show();
        // The events go to the child, so the wrapper has to notice presses that land on its
        // content. Moving from 10 to 110 is 100 of 400 px, a progress of 0.25.
        QTest::mousePress(child, Qt::LeftButton, {}, QPoint(200, 10));
        QTest::mouseMove(child, QPoint(200, 110));
        QCOMPARE(swipe.progress(), 0.25);
        QCOMPARE(child->y(), 100);
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(child->graphicsEffect());
        QVERIFY(fade);
        QCOMPARE(fade->opacity(), 0.9);
        // A sideways drag is not a dismissal.
        QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(200, 110));
        // This drag goes 290 px across but only 20 px down.
        QTest::mousePress(child, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(child, QPoint(300, 30));
        QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(300, 30));
        QCOMPARE(child->y(), 0);
    }

    void mouseDragsScrollViews_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }

    void mouseDragsScrollViews()
    {
        QFETCH(bool, rightToLeft);
        QScrollArea area;
        area.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        auto *content = new QWidget;
        content->setFixedSize(2000, 100);
        auto *button = new QPushButton(QStringLiteral("card"), content);
        button->setGeometry(0, 0, 2000, 100);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        area.setWidget(content);
        area.resize(300, 150);
        enableMouseDragScroll(&area);

        // Dragging the content toward the start reveals what lies toward the end.
        // The content moves under the pointer, so positions are taken in the viewport.
        const int towardStart = rightToLeft ? 1 : -1;
        QWidget *viewport = area.viewport();
        const QPoint start(150, 50);
        QTest::mousePress(button, Qt::LeftButton, {}, button->mapFrom(viewport, start));
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(viewport, start + QPoint(towardStart * 20 * step, 0));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(towardStart * 200, 0));
        QCOMPARE(area.horizontalScrollBar()->value(), 200);
        QCOMPARE(area.verticalScrollBar()->value(), 0);
        // The drag was not a click on what lay under the pointer.
        QCOMPARE(clicks, 0);
        // The button received the press, so it would stay pressed if the drag did not let go of
        // it.
        QVERIFY(!button->isDown());
        // A plain click afterwards must still count. The position is mapped again because the
        // content has moved by 200 px.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->mapFrom(viewport, start));
        QCOMPARE(clicks, 1);
    }
};

QTEST_MAIN(SwipeGesturesTest)
#include "tst_swipe_gestures.moc"

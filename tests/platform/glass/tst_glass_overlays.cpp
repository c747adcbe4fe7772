/*
 * Drives the glass overlays and controls with synthesized mouse, key and hover events and checks
 * geometry, focus, accessibility and results. Each test builds its own Window, then presents an
 * overlay over its root or places a control in it. Presenting hands back a task that becomes ready
 * when the overlay closes, so a test first sends the closing event and then waits for the task
 * with QCoro::waitFor. GlassOverlayHost::existing gives access to the stack of open entries in
 * between. The toast and tooltip tests run on a FakeClock and step it by hand up to the exact
 * moment of a change.
 */
#include "FakeClock.h"
#include "platform/glass/surfaces/GlassDialog.h"
#include "platform/glass/surfaces/GlassMenu.h"
#include "platform/glass/controls/GlassSegmentedControl.h"
#include "platform/glass/surfaces/GlassSheet.h"
#include "platform/glass/controls/GlassSlider.h"
#include "platform/glass/controls/GlassSwitch.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/glass/controls/GlassTooltip.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// The root is held by value and the page button is its child, so both go when the test's Window
// leaves scope.
struct Window {
    QWidget root;
    QPushButton *pageButton;

    explicit Window(Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        // Children without a direction of their own inherit this one, so a control created later
        // under root is mirrored too.
        root.setLayoutDirection(direction);
        root.resize(800, 600);
        pageButton = new QPushButton(QStringLiteral("page"), &root);
        pageButton->setGeometry(20, 20, 100, 40);
        root.show();
        // QApplication::focusWidget() needs an active window. The tests send keys to whatever it
        // returns, so activation has to be complete before they go on.
        QApplication::setActiveWindow(&root);
        QVERIFY(QTest::qWaitForWindowActive(&root));
    }
};

GlassSheet *sheetWith(QWidget *content)
{
    // The callback ignores the width it is given and answers a default Frame, for tests in which
    // the sheet's position does not matter.
    return new GlassSheet(content, [](int) { return GlassSheet::Frame{}; });
}

QWidget *column(std::initializer_list<QWidget *> children)
{
    // The box starts without a parent. Adding the children to its layout makes them its own, and
    // their order is the one Tab is expected to follow.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    for (QWidget *child : children)
        layout->addWidget(child);
    return box;
}

}

class GlassOverlaysTest : public QObject {
    Q_OBJECT
private slots:
    void aDialogActionCompletesTheAwaitedResult()
    {
        Window w;
        // The value of the pressed action becomes the result of the task: false for Cancel, true
        // for Sign Out.
        auto *dialog = new GlassDialog(QStringLiteral("Sign out?"), QStringLiteral("Only on this device."),
                                       {{.label = QStringLiteral("Cancel"), .value = false},
                                        {.label = QStringLiteral("Sign Out"), .destructive = true, .value = true}});
        auto task = GlassOverlayEntry::present(&w.root, new GlassDialogEntry(dialog, {}));
        QCOMPARE(dialog->width(), 280);
        // The 280 wide dialog is centred in the 800 wide root, which puts its left edge at 260 and
        // leaves 260 on the right.
        QCOMPARE(dialog->geometry().left(), (800 - 280) / 2);
        QAccessibleInterface *action = QAccessible::queryAccessibleInterface(dialog->actionButtons().at(1));
        QCOMPARE(action->role(), QAccessible::Button);
        QCOMPARE(action->text(QAccessible::Name), QStringLiteral("Sign Out"));
        QTest::mouseClick(dialog->actionButtons().at(1), Qt::LeftButton);
        // The action closes the overlay as well as answering, so no entry is left on top
        // afterwards.
        QCOMPARE(QCoro::waitFor(task), QVariant(true));
        QVERIFY(!GlassOverlayHost::existing(&w.root)->top());
    }

    void escapeClosesOnlyTheTopOverlay()
    {
        Window w;
        auto *lowerButton = new QPushButton(QStringLiteral("lower"));
        auto lower = GlassOverlayEntry::present(&w.root, sheetWith(column({lowerButton})));
        auto *upperButton = new QPushButton(QStringLiteral("upper"));
        auto upper = GlassOverlayEntry::present(&w.root, sheetWith(column({upperButton})));
        GlassOverlayHost *host = GlassOverlayHost::existing(&w.root);
        QCOMPARE(host->entries().size(), 2);

        // The key goes to the focused widget rather than to a named one, so this also depends on
        // the upper sheet having taken the focus when it opened.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // An invalid QVariant is the result of an overlay dismissed without an answer, distinct
        // from an action whose value is false.
        QCOMPARE(QCoro::waitFor(upper), QVariant());
        QCOMPARE(host->entries().size(), 1);
        QVERIFY(!lower.isReady());

        // This second Escape reaches the lower sheet only if the focus went back into it when the
        // upper one closed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(lower), QVariant());
        QVERIFY(host->entries().isEmpty());
        // With nothing open, dismissTopIn answers false.
        QVERIFY(!GlassOverlayHost::dismissTopIn(&w.root));
    }

    void theBarrierDismissesOnlyWhenAllowed()
    {
        Window w;
        auto kept = GlassOverlayEntry::present(
            &w.root, new GlassDialogEntry(new GlassDialog(QStringLiteral("t"), QString(), {}), {.barrierDismissible = false}));
        GlassOverlayEntry *entry = GlassOverlayHost::existing(&w.root)->top();
        // The entry covers the area around its panel, and (5, 5) lies in that area, well away from
        // the centred dialog.
        QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!kept.isReady());
        QVERIFY(!entry->isClosed());
        // QTest delivers this click straight to the page button, so it checks that activity on the
        // page behind does not close the entry either.
        QTest::mouseClick(w.pageButton, Qt::LeftButton);
        QVERIFY(!entry->isClosed());
        // The option restricts the barrier click alone: closing from code still works and passes
        // its value to the waiting task.
        entry->close(42);
        QCOMPARE(QCoro::waitFor(kept), QVariant(42));

        auto dismissible = GlassOverlayEntry::present(&w.root, sheetWith(new QLabel(QStringLiteral("x"))));
        // The same click at the same point, now on a sheet with no such option set, dismisses it.
        QTest::mouseClick(GlassOverlayHost::existing(&w.root)->top(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QCoro::waitFor(dismissible), QVariant());
    }

    void tabStaysInsideTheOverlayAndFocusReturnsAfterwards()
    {
        Window w;
        // The page button takes the focus before the overlay opens, because that is where the
        // focus must return at the end.
        w.pageButton->setFocus();
        auto *a = new QPushButton(QStringLiteral("a"));
        auto *b = new QPushButton(QStringLiteral("b"));
        auto result = GlassOverlayEntry::present(&w.root, sheetWith(column({a, b})));
        // Opening puts focus on the first control.
        QCOMPARE(QApplication::focusWidget(), a);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab on the last control wraps to the first, and Backtab below wraps the other way, from
        // a to b.
        QCOMPARE(QApplication::focusWidget(), a);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), b);
        // Focus sent behind the open overlay comes back into it.
        w.pageButton->setFocus();
        // The focus returns to b, the control that last had it, and not to the first control as on
        // opening.
        QCOMPARE(QApplication::focusWidget(), b);
        GlassOverlayHost::dismissTopIn(&w.root);
        // The closing has to finish before the focus is checked.
        QCoro::waitFor(result);
        QCOMPARE(QApplication::focusWidget(), w.pageButton);
    }

    void aSheetIsAsTallAsItsContentAlongTheBottom()
    {
        Window w;
        auto *content = new QWidget;
        content->setFixedHeight(150);
        // The frame depends on the width. At 800 the first value is 16, an outer margin; below 600
        // it is 0 and the sheet touches the edges.
        auto result = GlassOverlayEntry::present(
            &w.root, new GlassSheet(content, [](int width) { return GlassSheet::Frame{width >= 600 ? 16 : 0, 20}; }));
        QWidget *panel = GlassOverlayHost::existing(&w.root)->top()->panel();
        // With a margin of 16 the panel is 800 - 32 = 768 wide and starts at 600 - 16 - 150 = 434.
        QCOMPARE(panel->geometry(), QRect(16, 600 - 16 - 150, 800 - 32, 150));
        // Resizing asks for the frame again: 500 is below 600, so the margin drops to 0 and the
        // top moves to 600 - 150 = 450.
        w.root.resize(500, 600);
        QCOMPARE(panel->geometry(), QRect(0, 450, 500, 150));
        GlassOverlayHost::dismissTopIn(&w.root);
        QCoro::waitFor(result);
    }

    void aMenuAnswersTheChosenRowOrNothing_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("expectedLeft");
        // The anchor set in the test spans 300 to 400 and the menu is 240 wide. Left to right it
        // starts at 300; right to left it ends at 400 and so starts at 160.
        QTest::newRow("ltr: start edges line up") << Qt::LeftToRight << 300;
        QTest::newRow("rtl: end edges line up") << Qt::RightToLeft << 400 - 240;
    }
    void aMenuAnswersTheChosenRowOrNothing()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, expectedLeft);
        Window w(direction);
        auto *anchor = new QPushButton(QStringLiteral("more"), &w.root);
        // An explicit geometry is not mirrored, so the anchor stands at the same place in both
        // rows.
        anchor->setGeometry(300, 100, 100, 40);
        anchor->show();
        const QList<GlassMenuItem> items{{.label = QStringLiteral("Slow"), .key = QStringLiteral("player-menu-slow")},
                                         {.label = QStringLiteral("Fast"), .checked = true, .key = QStringLiteral("player-menu-fast")}};
        auto chosen = GlassMenu::show(anchor, items);
        QWidget *panel = GlassOverlayHost::existing(&w.root)->top()->panel();
        QCOMPARE(panel->geometry().left(), expectedLeft);
        // The anchor ends at 100 + 40 = 140, which leaves a gap of 6 above the menu.
        QCOMPARE(panel->geometry().top(), 146);
        // A row's key is also its object name, which is how it can be found here.
        auto *fast = w.root.findChild<QAbstractButton *>(QStringLiteral("player-menu-fast"));
        QVERIFY(QAccessible::queryAccessibleInterface(fast)->state().checked);
        QTest::mouseClick(fast, Qt::LeftButton);
        // The answer is the index of the row in the list, 1 for Fast; a menu dismissed without a
        // choice answers nullopt.
        QCOMPARE(QCoro::waitFor(chosen), std::optional<int>(1));

        auto dismissed = GlassMenu::show(anchor, items);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(dismissed), std::nullopt);
    }

    void aToastReplacesTheLastOneAndLeavesAfterItsDuration()
    {
        // Declared before the window, the clock is in place before any toast starts its wait and
        // is destroyed after the window.
        test::FakeClock clock;
        Window w;
        QPointer<GlassToast> first = GlassToast::show(&w.root, QStringLiteral("first"));
        QPointer<GlassToast> second =
            GlassToast::show(&w.root, QStringLiteral("Content updated"), {.duration = 8s, .actionLabel = QStringLiteral("Refresh")});
        // The replaced toast may be deleted already or just hidden. The QPointer turns null in the
        // first case, so both pass.
        QVERIFY(!first || !first->isVisible());
        QCOMPARE(GlassToast::current(&w.root), second.data());
        QCOMPARE(QAccessible::queryAccessibleInterface(second)->text(QAccessible::Name), QStringLiteral("Content updated"));
        QCOMPARE(second->geometry().top(), GlassToastTokens::edgeMargin);
        // The page beside the toast still takes clicks.
        QSignalSpy pageClicks(w.pageButton, &QPushButton::clicked);
        QTest::mouseClick(w.pageButton, Qt::LeftButton);
        QCOMPARE(pageClicks.size(), 1);
        // The toast lasts 8 s: it must still be there after 7 and be gone once the eighth second
        // has passed.
        clock.advance(7s);
        QVERIFY(second->isVisible());
        clock.advance(1s);
        QCOMPARE(GlassToast::current(&w.root), nullptr);
    }

    void aTooltipAppearsAfterItsWait()
    {
        test::FakeClock clock;
        Window w;
        GlassTooltip *tooltip = GlassTooltip::attach(w.pageButton, QStringLiteral("Close"));
        QCOMPARE(tooltip->wait(), 500ms);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w.pageButton, &enter);
        // One millisecond short of the 500 ms wait nothing shows; the next millisecond completes
        // it.
        clock.advance(499ms);
        QVERIFY(!tooltip->isShowing());
        clock.advance(1ms);
        QVERIFY(tooltip->isShowing());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w.pageButton, &leave);
        QVERIFY(!tooltip->isShowing());
    }

    void slidersStepInReadingOrderAndSwitchesToggle()
    {
        Window w(Qt::RightToLeft);
        auto *slider = new GlassSlider(&w.root);
        slider->setRange(0, 2);
        // Four divisions over 0 to 2 make steps of 0.5. Right to left, the Right key goes toward
        // the start, from 1 to 0.5, and two Left keys then go through 1 to 1.5.
        slider->setDivisions(4);
        slider->setValue(1);
        slider->setGeometry(100, 100, 200, 28);
        slider->show();
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(slider->value(), 0.5);
        QTest::keyClick(slider, Qt::Key_Left);
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(slider->value(), 1.5);

        auto *toggle = new GlassSwitch(&w.root);
        toggle->show();
        QCOMPARE(toggle->size(), QSize(58, 26));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(toggle->isChecked());
        QVERIFY(QAccessible::queryAccessibleInterface(toggle)->state().checked);
    }

    void aRangeSliderMovesTheNearerThumbAndNeverCrosses_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void aRangeSliderMovesTheNearerThumbAndNeverCrosses()
    {
        QFETCH(Qt::LayoutDirection, direction);
        Window w(direction);
        auto *slider = new GlassSlider(GlassSlider::Thumbs::two, &w.root);
        slider->setGeometry(100, 100, 220, 28); // a track of 200 from 10 to 210
        slider->setRange(0, 10);
        slider->setDivisions(20);
        slider->setValues(2, 8);
        slider->show();
        QList<QPair<double, double>> reported;
        connect(slider, &GlassSlider::valuesChanged, this, [&](double a, double b) { reported.append({a, b}); });
        // Turns a value into a horizontal position on the track, mirrored for right to left. The
        // value 7 lies at 10 + 0.7 * 200 = 150, or at 220 - 150 = 70 when mirrored.
        const auto xFor = [&](double value) {
            const double x = 10 + value / 10 * 200;
            return int(direction == Qt::RightToLeft ? 220 - x : x);
        };
        // A press near the end thumb moves it; dragging the start thumb past the end stops at it.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(xFor(7), 14));
        // The press at 7 is 1 away from the end thumb at 8 and 5 away from the start thumb at 2,
        // so the end thumb moves.
        QCOMPARE(slider->end(), 7.0);
        QCOMPARE(slider->start(), 2.0);
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(xFor(2.5), 14));
        // Built by hand so that the move carries the left button as held, which is what makes it a
        // drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(xFor(9.5), 14), slider->mapToGlobal(QPointF(xFor(9.5), 14)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(xFor(9.5), 14));
        // The drag aims at 9.5, but the start thumb stops at the end thumb's 7, and the end thumb
        // stays where it was.
        QCOMPARE(slider->start(), 7.0);
        QCOMPARE(slider->end(), 7.0);
        // Keys move the thumb that has the keyboard in reading order; Enter hands it over.
        slider->setFocus();
        QCOMPARE(slider->keyboardThumb(), GlassSlider::Thumb::start);
        // The key toward the start is Right in a mirrored window. Twenty divisions over 0 to 10
        // make a step of 0.5, so 7 becomes 6.5.
        QTest::keyClick(slider, direction == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(slider->start(), 6.5);
        QTest::keyClick(slider, Qt::Key_Return);
        QTest::keyClick(slider, direction == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right);
        QCOMPARE(slider->end(), 7.5);
        // The signal reports both thumbs each time, including the one that did not move.
        QCOMPARE(reported.last(), qMakePair(6.5, 7.5));
        QCOMPARE(QAccessible::queryAccessibleInterface(slider)->role(), QAccessible::Slider);
    }

    void aSegmentedControlSelectsByClickAndByKeys()
    {
        Window w(Qt::RightToLeft);
        auto *control = new GlassSegmentedControl({{.label = QStringLiteral("One")}, {.label = QStringLiteral("Two")},
                                                   {.label = QStringLiteral("Three")}},
                                                  &w.root);
        control->setGeometry(100, 100, 300, control->sizeHint().height());
        control->show();
        QList<int> chosen;
        connect(control, &GlassSegmentedControl::segmentSelected, this, [&](int index) { chosen << index; });
        // Right to left: the first segment sits at the right end.
        QVERIFY(control->segmentRect(0).left() > control->segmentRect(2).left());
        QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(2).center().toPoint());
        QCOMPARE(control->selectedIndex(), 2);
        control->setFocus();
        // The arrow toward the start moves the cursor; Enter selects it. At the end the arrow is not claimed.
        QTest::keyClick(control, Qt::Key_Right);
        // Moving the cursor leaves the selection alone, so the two differ until Enter is pressed.
        QCOMPARE(control->cursorIndex(), 1);
        QCOMPARE(control->selectedIndex(), 2);
        QTest::keyClick(control, Qt::Key_Return);
        QCOMPARE(chosen, (QList<int>{2, 1}));
        // This takes the cursor from 1 to 0, the first segment, where a further Right has nowhere
        // to go.
        QTest::keyClick(control, Qt::Key_Right);
        // Qt sends ShortcutOverride ahead of a key press to ask whether the widget wants the key
        // for itself. Leaving it unaccepted lets the key serve something else.
        QKeyEvent atEnd(QEvent::ShortcutOverride, Qt::Key_Right, Qt::NoModifier);
        // Events start out accepted, so this has to be cleared first; after that an accepted event
        // could only mean that the control claimed it.
        atEnd.ignore();
        QApplication::sendEvent(control, &atEnd);
        QVERIFY(!atEnd.isAccepted());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below it.
QTEST_MAIN(GlassOverlaysTest)
#include "tst_glass_overlays.moc"

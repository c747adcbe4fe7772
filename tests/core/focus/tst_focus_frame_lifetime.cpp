// The focus frame lives and dies with its control: whatever goes first (the control, the
// sheet or window holding it, the container the frame was placed in), nothing of the
// frame is left for a later focus, modality change or window to reach. The sanitizer
// build runs it to catch a frame used or freed after its owner went.
#include "core/focus/FocusFrameOverlay.h"
#include "core/focus/InputModality.h"
#include "core/widgets/controls/AppSlider.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/surfaces/GlassSheet.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace zel;

namespace {

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The frames alive in the process, wherever they are.
QList<FocusFrameOverlay *> liveFrames()
{
    QList<FocusFrameOverlay *> frames;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *frame = qobject_cast<FocusFrameOverlay *>(widget))
            frames << frame;
    return frames;
}

// A range slider as wide as its section, in a scroll view, as a filter sheet holds it:
// its frame has no room in the section and is placed in the scrolled content.
QWidget *sheetContent(AppSlider **slider)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    QScrollArea *scroll = pageScrollArea(QStringLiteral("sheet-scroll"), content);
    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 12, 0, 12);
    auto *section = new QWidget;
    auto *inside = new QVBoxLayout(section);
    inside->setContentsMargins(0, 0, 0, 0);
    *slider = new AppSlider(GlassSlider::Thumbs::two);
    (*slider)->setRange(0, 10);
    inside->addWidget(*slider);
    rows->addWidget(section);
    setScrollContent(scroll, body);
    column->addWidget(scroll);
    return content;
}

}

class FocusFrameLifetimeTest : public QObject {
    Q_OBJECT
private slots:
    void init() { InputModality::instance().setKeyDriven(true); }
    void cleanup()
    {
        InputModality::instance().setKeyDriven(std::nullopt);
        settle();
        QVERIFY2(liveFrames().isEmpty(), "a frame outlived its test");
    }

    // A sheet taken down with its slider focused and framed: closed by Escape, or with
    // the whole window while it is open. Afterwards the keys' modality changes and
    // another framed control takes the focus.
    void aSheetGoesWithItsFocusedSlider_data()
    {
        QTest::addColumn<bool>("withWindow");
        QTest::newRow("the sheet closes") << false;
        QTest::newRow("the window goes") << true;
    }
    void aSheetGoesWithItsFocusedSlider()
    {
        QFETCH(bool, withWindow);
        auto *window = new QWidget;
        window->resize(600, 500);
        auto *below = new AppSlider(window);
        below->setGeometry(40, 40, 300, 28);
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));

        AppSlider *slider = nullptr;
        QPointer<GlassOverlayEntry> sheet = new GlassSheet(sheetContent(&slider), &AppBottomSheet::frameFor);
        GlassOverlayHost::of(window)->push(sheet);
        settle();
        slider->setFocus(Qt::OtherFocusReason);
        QPointer<FocusFrameOverlay> frame = FocusFrameOverlay::of(slider);
        QVERIFY(frame && frame->isVisible());
        QVERIFY2(frame->parentWidget() != slider->parentWidget(), "the frame stays beside the slider");

        if (withWindow) {
            delete window;
        } else {
            QTest::keyClick(slider, Qt::Key_Escape);
            settle();
        }
        QVERIFY(!sheet);
        QVERIFY(!frame);
        InputModality::instance().setKeyDriven(false);
        InputModality::instance().setKeyDriven(true);
        if (!withWindow) {
            below->setFocus(Qt::OtherFocusReason);
            QVERIFY(FocusFrameOverlay::of(below)->isVisible());
            delete window;
        }
    }

    // A window of its own (a sheet made a top-level) whose control spans it goes while
    // the control is framed: the frame, placed in that window, goes with it.
    void aWindowGoesWithItsFramedControl()
    {
        auto *window = new QWidget;
        window->resize(300, 28);
        auto *slider = new AppSlider(GlassSlider::Thumbs::two, window);
        slider->setGeometry(window->rect());
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        slider->setFocus(Qt::OtherFocusReason);
        QPointer<FocusFrameOverlay> frame = FocusFrameOverlay::of(slider);
        QVERIFY(frame && frame->isVisible());
        delete window;
        QVERIFY(!frame);
        InputModality::instance().setKeyDriven(false);
        InputModality::instance().setKeyDriven(true);
    }

    // A framed control deleted on its own, its frame placed beside it in a container
    // with the room: the frame goes with it there and then.
    void aFramedControlTakesItsFrameAlong()
    {
        QWidget window;
        window.resize(400, 200);
        auto *section = new QWidget(&window);
        section->setGeometry(50, 50, 300, 40);
        auto *slider = new AppSlider(section);
        slider->setGeometry(section->rect());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        slider->setFocus(Qt::OtherFocusReason);
        QPointer<FocusFrameOverlay> frame = FocusFrameOverlay::of(slider);
        QVERIFY(frame && frame->isVisible());
        QCOMPARE(frame->parentWidget(), &window);
        delete slider;
        QVERIFY2(!frame, "the frame waits for an event loop to go");
    }

    // A control made without a parent and placed later, as layouts build, never a
    // window of its own nor owned by nothing: its frame goes with it even when no event
    // loop runs any more to delete it later.
    void aFrameIsOwnedBeforeItsControlIsPlaced()
    {
        QPointer<FocusFrameOverlay> frame;
        {
            AppSlider slider;
            frame = FocusFrameOverlay::of(&slider);
            QVERIFY(frame);
            QVERIFY2(!frame->isWindow(), "the frame of a control without a parent is a window of its own");
            QWidget window;
            auto *column = new QVBoxLayout(&window);
            column->addWidget(&slider);
            QVERIFY(!frame->isWindow());
            column->removeWidget(&slider);
            slider.setParent(nullptr);
        }
        QVERIFY2(!frame, "the frame outlived its control");
    }

    // The container the frame was placed in goes while the control lives on elsewhere:
    // the control keeps a frame, shown at its next focus.
    void aControlOutlivesTheContainerItsFrameWasPlacedIn()
    {
        QWidget window;
        window.resize(500, 300);
        auto *first = new QWidget(&window);
        first->setGeometry(0, 0, 500, 100);
        auto *section = new QWidget(first);
        section->setGeometry(50, 20, 400, 40);
        auto *slider = new AppSlider(section);
        slider->setGeometry(section->rect());
        auto *second = new QWidget(&window);
        second->setGeometry(0, 150, 500, 100);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        slider->setFocus(Qt::OtherFocusReason);
        QVERIFY(FocusFrameOverlay::of(slider)->isVisible());
        QCOMPARE(FocusFrameOverlay::of(slider)->parentWidget(), first);

        slider->clearFocus();
        section->setParent(second);
        section->show();
        delete first;
        settle();
        slider->setFocus(Qt::OtherFocusReason);
        QVERIFY(slider->hasFocus());
        FocusFrameOverlay *frame = FocusFrameOverlay::of(slider);
        QVERIFY2(frame && frame->isVisible(), "the control lost its frame with the container");
        QVERIFY(second->isAncestorOf(frame) || frame->parentWidget() == second);
    }
};

QTEST_MAIN(FocusFrameLifetimeTest)
#include "tst_focus_frame_lifetime.moc"

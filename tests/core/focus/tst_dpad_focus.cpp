#include "FakeClock.h"
#include "core/focus/DpadInitialFocus.h"
#include "core/focus/DpadKeys.h"
#include "core/focus/DpadNavInitialFocus.h"
#include "core/focus/DpadTabBar.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/FocusFrameOverlay.h"
#include "core/focus/FocusRoute.h"
#include "core/focus/FocusTree.h"
#include "core/focus/FormFactor.h"
#include "core/focus/FrameScheduler.h"
#include "core/focus/InputModality.h"
#include "core/focus/MediaFocusable.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusRegistry.h"
#include "core/focus/SectionFocusScope.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/surfaces/GlassSheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// A focusable box at a fixed place, standing in for a card or a button.
class Tile : public QWidget {
public:
    Tile(QWidget *parent, const QString &name, QRect geometry) : QWidget(parent)
    {
        setObjectName(name);
        setFocusPolicy(Qt::TabFocus);
        setGeometry(geometry);
    }
};

// A top-level window of real geometry under the D-pad policy.
struct Window {
    QWidget root;

    Window(Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        root.setLayoutDirection(direction);
        root.resize(800, 600);
        DpadTraversalPolicy::install(&root);
    }
    void show()
    {
        // The window itself holds focus until something places it, as the application's
        // window does; otherwise activation would focus the first control on its own.
        root.setFocus();
        root.show();
        QApplication::setActiveWindow(&root);
        QVERIFY(QTest::qWaitForWindowActive(&root));
    }
    Tile *tile(const QString &name, QRect geometry, QWidget *parent = nullptr)
    {
        return new Tile(parent ? parent : &root, name, geometry);
    }
    // A rail: a section whose items are tiles in a row.
    QWidget *rail(const QString &id, int y, int count, int x0 = 20)
    {
        auto *section = new QWidget(&root);
        section->setObjectName(id);
        section->setGeometry(0, y, 800, 100);
        SectionFocusScope::attach(section, id);
        for (int i = 0; i < count; ++i) {
            Tile *t = tile(QStringLiteral("%1-%2").arg(id).arg(i), QRect(x0 + i * 120, 10, 100, 80), section);
            SectionFocusItem::tag(t, QString::number(i));
        }
        return section;
    }
};

// The shell's two columns: a sidebar of two items whose second takes the provisional
// focus at start, and beside it the route's own focus scope, where pages go.
struct ShellColumns {
    QWidget *sidebar;
    QWidget *route;
    DpadNavInitialFocus nav;

    explicit ShellColumns(Window &w)
        : sidebar(new QWidget(&w.root)), route(new QWidget(&w.root)), nav(sidebarOf(w, sidebar), 1, 0)
    {
        route->setGeometry(100, 0, 700, 600);
        FocusRoutes::provide(route, FocusRoute{QStringLiteral("/"), true});
    }

    static QWidget *sidebarOf(Window &w, QWidget *sidebar)
    {
        sidebar->setGeometry(0, 0, 100, 600);
        w.tile(QStringLiteral("nav-0"), QRect(10, 10, 80, 40), sidebar);
        w.tile(QStringLiteral("nav-1"), QRect(10, 60, 80, 40), sidebar);
        return sidebar;
    }
};

QString focusedName()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

void press(int key)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key));
}

void frames(test::FakeClock &clock, int count)
{
    for (int i = 0; i < count; ++i)
        clock.advance(FrameScheduler::frameInterval);
}

}

class DpadFocusTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        SectionFocusRegistry::instance().clear();
        InputModality::instance().setKeyDriven(std::nullopt);
        DpadInitialFocus::clearProvisional();
    }

    void downWeighsLateralOffsetFiveTimes_data()
    {
        QTest::addColumn<QPoint>("nearOffset");
        QTest::addColumn<QString>("expected");
        // Straight below at 100 scores 100. A card 40 down and 30 aside scores
        // 40 + 150 = 190 and loses; 40 down and 10 aside scores 90 and wins.
        QTest::newRow("sideways loses") << QPoint(30, 40) << QStringLiteral("below");
        QTest::newRow("slightly aside wins") << QPoint(10, 40) << QStringLiteral("near");
    }
    void downWeighsLateralOffsetFiveTimes()
    {
        QFETCH(QPoint, nearOffset);
        QFETCH(QString, expected);
        Window w;
        Tile *start = w.tile(QStringLiteral("start"), QRect(100, 100, 20, 20));
        w.tile(QStringLiteral("below"), QRect(100, 200, 20, 20));
        w.tile(QStringLiteral("near"), QRect(QPoint(100, 100) + nearOffset, QSize(20, 20)));
        w.show();
        start->setFocus();
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), expected);
    }

    void aCandidateLevelWithTheCurrentOneIsNeverChosen()
    {
        Window w;
        Tile *start = w.tile(QStringLiteral("start"), QRect(100, 100, 20, 20));
        w.tile(QStringLiteral("level"), QRect(130, 100, 20, 20));
        w.show();
        start->setFocus();
        QVERIFY(!DpadTraversalPolicy::inDirection(start, DpadTraversalPolicy::Direction::down));
        QCOMPARE(focusedName(), QStringLiteral("start"));

        w.tile(QStringLiteral("oneDown"), QRect(400, 101, 20, 20))->show();
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("oneDown"));
    }

    // A control lying across the line of a move is straight ahead, however wide (a
    // form's button under a short link); one beside the line that spans its row (a seek
    // bar) is as far aside as its nearest edge, any other as its middle.
    void aControlAcrossTheLineIsStraightAhead_data()
    {
        QTest::addColumn<QRect>("bar");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("expected");
        // From (110, 110), the button (310, 410) scores 300 + 5 × 200 = 1300.
        QTest::newRow("across, spanning its row") << QRect(0, 300, 800, 20) << true << QStringLiteral("bar");
        QTest::newRow("across") << QRect(0, 300, 800, 20) << false << QStringLiteral("bar");
        // Beside the line: met at its edge (200 + 5 × 90 = 650) or at its middle
        // (200 + 5 × 390 = 2150).
        QTest::newRow("beside, spanning its row") << QRect(200, 300, 600, 20) << true << QStringLiteral("bar");
        QTest::newRow("beside") << QRect(200, 300, 600, 20) << false << QStringLiteral("button");
    }
    void aControlAcrossTheLineIsStraightAhead()
    {
        QFETCH(QRect, bar);
        QFETCH(bool, wide);
        QFETCH(QString, expected);
        Window w;
        Tile *start = w.tile(QStringLiteral("start"), QRect(100, 100, 20, 20));
        Tile *barTile = w.tile(QStringLiteral("bar"), bar);
        if (wide)
            FocusTree::markWide(barTile);
        w.tile(QStringLiteral("button"), QRect(300, 400, 20, 20));
        w.show();
        start->setFocus();
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), expected);
    }

    // Down from one control spanning its row (a slider) to another does not pass over a
    // row standing between them, even one offset sideways: the row comes first.
    void aMoveBetweenWideControlsDoesNotLeapOverARow()
    {
        Window w;
        Tile *start = w.tile(QStringLiteral("start"), QRect(0, 100, 800, 20));
        FocusTree::markWide(start);
        w.tile(QStringLiteral("choice"), QRect(20, 300, 80, 20));
        Tile *save = w.tile(QStringLiteral("save"), QRect(0, 500, 800, 40));
        FocusTree::markWide(save);
        w.show();
        start->setFocus();
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("choice"));
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("save"));
    }

    // Down to a control straight below (a form's Save) does not pass over a row standing
    // across that control (the level chips, off to one side of an avatar): the row comes
    // first. A control spanning its row (the hero) is reached over what stands aside.
    void aMoveDoesNotPassOverARowAcrossWhatItReaches_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a button") << false << QStringLiteral("chip-2");
        QTest::newRow("spanning its row") << true << QStringLiteral("save");
    }
    void aMoveDoesNotPassOverARowAcrossWhatItReaches()
    {
        QFETCH(bool, wide);
        QFETCH(QString, expected);
        Window w;
        Tile *avatar = w.tile(QStringLiteral("avatar"), QRect(300, 100, 64, 64));
        for (int i = 0; i < 3; ++i)
            w.tile(QStringLiteral("chip-%1").arg(i), QRect(100 + 70 * i, 250, 60, 40));
        Tile *save = w.tile(QStringLiteral("save"), QRect(250, 400, 200, 50));
        if (wide)
            FocusTree::markWide(save);
        w.show();
        avatar->setFocus();
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), expected);
    }

    // Up from the chrome at the window's foot enters the page on its last row, wherever
    // that stands, not on a field spanning the page further up.
    void upFromTheFootEntersThePageOnItsLastRow()
    {
        Window w;
        FocusTree::markRow(w.tile(QStringLiteral("name"), QRect(0, 100, 500, 40)));
        w.tile(QStringLiteral("save"), QRect(150, 400, 200, 50));
        Tile *player = w.tile(QStringLiteral("player"), QRect(600, 540, 200, 40));
        FocusTree::standAtFoot(player);
        w.show();
        player->setFocus();
        press(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("save"));
    }

    // A row of a list is entered on itself, not on its own button that lies nearer the
    // line of the move; the button is reached across the row.
    void aRowIsEnteredBeforeItsButton()
    {
        Window w;
        Tile *toggle = w.tile(QStringLiteral("toggle"), QRect(700, 100, 40, 40));
        Tile *row = w.tile(QStringLiteral("row"), QRect(0, 200, 800, 80));
        FocusTree::markRow(row);
        w.tile(QStringLiteral("export"), QRect(690, 20, 60, 40), row);
        w.show();
        toggle->setFocus();
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("row"));
        press(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("export"));
    }

    // A button turns an arrow it does not use into Tab; with nowhere to go in that
    // direction, the focus stays on it instead of wrapping round to the top.
    void anArrowWithNowhereToGoLeavesAButtonFocused()
    {
        Window w;
        auto *top = new QPushButton(QStringLiteral("Top"), &w.root);
        top->setGeometry(100, 100, 80, 30);
        auto *bottom = new QPushButton(QStringLiteral("Bottom"), &w.root);
        bottom->setObjectName(QStringLiteral("bottom"));
        bottom->setGeometry(100, 400, 80, 30);
        w.show();
        bottom->setFocus();
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("bottom"));
        press(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("bottom"));
    }

    void horizontalMovesStayInTheirRail()
    {
        Window w;
        w.rail(QStringLiteral("top"), 0, 3);
        w.rail(QStringLiteral("bottom"), 100, 5, 200);
        w.show();
        w.root.findChild<QWidget *>(QStringLiteral("top-2"))->setFocus();
        // The bottom rail's cards lie further right, but right never leaves the rail.
        press(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("top-2"));
        // Down enters the other rail at its first card in reading order, not the nearest.
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("bottom-0"));
    }

    void aSectionHandsFocusBackToItsRememberedItem()
    {
        Window w;
        w.rail(QStringLiteral("top"), 0, 5);
        w.rail(QStringLiteral("bottom"), 100, 5);
        w.show();
        w.root.findChild<QWidget *>(QStringLiteral("bottom-0"))->setFocus();
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("bottom-3"));
        press(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("top-0"));
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("bottom-3"));
        QCOMPARE(SectionFocusRegistry::instance().rememberedItem(QStringLiteral("bottom")), QStringLiteral("3"));
    }

    // A page is a scope: Down from the start of its toolbar goes to the wide row below,
    // not to the nearer navigation item beside the page, and a button floating over the
    // page is one of its stops although the page goes on below it.
    void aPageKeepsArrowsAndReachesWhatFloatsOverIt()
    {
        Window w;
        auto *navigation = new QWidget(&w.root);
        navigation->setGeometry(0, 0, 100, 600);
        FocusTree::markScope(navigation);
        w.tile(QStringLiteral("nav"), QRect(10, 110, 80, 40), navigation);
        auto *area = new QWidget(&w.root);
        area->setGeometry(110, 0, 690, 600);
        auto *page = new QWidget(area);
        page->setGeometry(0, 0, 690, 1000);
        FocusTree::markScope(page);
        auto *toolbar = new QWidget(page);
        toolbar->setGeometry(0, 0, 690, 60);
        SectionFocusScope::attach(toolbar, QStringLiteral("toolbar"));
        SectionFocusItem::tag(w.tile(QStringLiteral("filters"), QRect(10, 10, 100, 40), toolbar), QStringLiteral("filters"));
        w.tile(QStringLiteral("row"), QRect(10, 100, 660, 60), page);
        w.tile(QStringLiteral("upper"), QRect(560, 300, 100, 40), page);
        w.tile(QStringLiteral("beyond"), QRect(560, 900, 100, 40), page);
        Tile *fab = w.tile(QStringLiteral("fab"), QRect(690, 500, 50, 50));
        FocusTree::floatOver(fab, area);
        w.show();

        w.root.findChild<QWidget *>(QStringLiteral("filters"))->setFocus();
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("row"));
        w.root.findChild<QWidget *>(QStringLiteral("upper"))->setFocus();
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("fab"));
        press(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("upper"));
        // Past the page's edge, the move goes on outside it.
        w.root.findChild<QWidget *>(QStringLiteral("filters"))->setFocus();
        press(Qt::Key_Left);
        QCOMPARE(focusedName(), QStringLiteral("nav"));
    }

    void rightToLeftReadsFromTheRight()
    {
        Window w(Qt::RightToLeft);
        QWidget *top = w.rail(QStringLiteral("top"), 0, 3);
        w.rail(QStringLiteral("bottom"), 100, 3);
        w.show();
        QCOMPARE(readingStepForArrowIn(&w.root, Qt::Key_Right), std::optional<int>(-1));
        QCOMPARE(readingStepForArrowIn(&w.root, Qt::Key_Left), std::optional<int>(1));
        QCOMPARE(readingStepForArrow(Qt::Key_Up, Qt::RightToLeft), std::nullopt);
        // The rails are laid out by absolute geometry, so the rightmost card is number 2.
        QCOMPARE(SectionFocusScope::resolveEntry(top)->objectName(), QStringLiteral("top-2"));
        w.root.findChild<QWidget *>(QStringLiteral("bottom-1"))->setFocus();
        press(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("top-2"));
    }

    // A control reached far along a wide row scrolls into the middle of the view, in
    // either direction of reading (a right-to-left area counts its offset from the
    // right end).
    void aControlFarAlongARowScrollsIntoView_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("x");
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
            for (const int x : {20, 980, 1880})
                QTest::addRow("%s at %d", direction == Qt::LeftToRight ? "ltr" : "rtl", x) << direction << x;
    }
    void aControlFarAlongARowScrollsIntoView()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, x);
        Window w(direction);
        auto *area = new QScrollArea(&w.root);
        area->setGeometry(0, 0, 400, 200);
        auto *content = new QWidget;
        content->setFixedSize(2000, 150);
        Tile *target = w.tile(QStringLiteral("far"), QRect(x, 10, 100, 80), content);
        area->setWidget(content);
        w.show();
        scrollIntoView(target);
        const QRect shown(target->mapTo(area->viewport(), QPoint(0, 0)), target->size());
        QVERIFY2(area->viewport()->rect().contains(shown), qPrintable(QStringLiteral("%1,%2").arg(shown.x()).arg(shown.right())));
    }

    // A one-line field keeps Left and Right for its cursor; Up and Down leave it.
    void textFieldsKeepTheirArrows()
    {
        Window w;
        auto *field = new QLineEdit(QStringLiteral("abc"), &w.root);
        field->setObjectName(QStringLiteral("field"));
        field->setGeometry(100, 100, 200, 30);
        w.tile(QStringLiteral("right"), QRect(400, 100, 20, 30));
        w.tile(QStringLiteral("below"), QRect(100, 200, 20, 30));
        w.show();
        field->setFocus();
        field->setCursorPosition(0);
        press(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("field"));
        QCOMPARE(field->cursorPosition(), 1);
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("below"));
        press(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("field"));
        press(Qt::Key_Left);
        QCOMPARE(focusedName(), QStringLiteral("field"));
        QCOMPARE(field->cursorPosition(), 0);
    }

    // Without a window manager the window takes keys while no window is active: the
    // arrows still move from its focused field to the control below and back.
    void arrowsMoveInAWindowThatTakesKeysUnactivated()
    {
        Window w;
        auto *field = new QLineEdit(&w.root);
        field->setObjectName(QStringLiteral("field"));
        field->setGeometry(100, 100, 200, 30);
        w.tile(QStringLiteral("below"), QRect(100, 200, 20, 30));
        w.show();
        field->setFocus();
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(!QApplication::activeWindow());
        QCOMPARE(w.root.focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(w.root.focusWidget() ? w.root.focusWidget()->objectName() : QString(), QStringLiteral("below"));
        QTest::keyClick(w.root.focusWidget(), Qt::Key_Up);
        QCOMPARE(w.root.focusWidget(), field);
    }

    void aListThatAppearsLateStillGetsInitialFocus()
    {
        test::FakeClock clock;
        Window w;
        auto *page = new QWidget(&w.root);
        page->setGeometry(0, 0, 800, 600);
        FocusRoutes::provide(&w.root, FocusRoute{QStringLiteral("/"), true});
        DpadInitialFocus::attach(page);
        w.show();
        frames(clock, 3);
        QCOMPARE(QApplication::focusWidget(), &w.root);
        w.tile(QStringLiteral("first"), QRect(10, 10, 50, 50), page)->show();
        w.tile(QStringLiteral("second"), QRect(70, 10, 50, 50), page)->show();
        frames(clock, 1);
        QCOMPARE(focusedName(), QStringLiteral("first"));
    }

    void initialFocusGivesUpAfterThirtyRetries()
    {
        test::FakeClock clock;
        Window w;
        auto *page = new QWidget(&w.root);
        page->setGeometry(0, 0, 800, 600);
        DpadInitialFocus::attach(page);
        w.show();
        frames(clock, DpadInitialFocus::maxRetries + 1);
        w.tile(QStringLiteral("tooLate"), QRect(10, 10, 50, 50), page)->show();
        frames(clock, 3);
        QCOMPARE(QApplication::focusWidget(), &w.root);
    }

    void aPageReturnsToItsRememberedSection()
    {
        test::FakeClock clock;
        Window w;
        auto *page = new QWidget(&w.root);
        page->setGeometry(0, 0, 800, 600);
        FocusRoutes::provide(&w.root, FocusRoute{QStringLiteral("/home"), true});
        SectionFocusRegistry::instance().rememberSection(QStringLiteral("/home"), QStringLiteral("bottom"));
        SectionFocusRegistry::instance().remember(QStringLiteral("bottom"), QStringLiteral("2"));
        w.rail(QStringLiteral("top"), 0, 3)->setParent(page);
        w.rail(QStringLiteral("bottom"), 100, 3)->setParent(page);
        DpadInitialFocus::attach(page);
        w.show();
        frames(clock, 2);
        QCOMPARE(focusedName(), QStringLiteral("bottom-2"));
    }

    void pointerModalityStopsSelfRestoreUntilTheNextKey()
    {
        test::FakeClock clock;
        Window w;
        FocusRoutes::provide(&w.root, FocusRoute{QStringLiteral("/"), true});
        Tile *other = w.tile(QStringLiteral("other"), QRect(600, 500, 50, 50));
        w.show();
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(InputModality::instance().keyDriven(), std::optional<bool>(false));
        w.rail(QStringLiteral("late"), 0, 3)->show();
        frames(clock, 3);
        QCOMPARE(QApplication::focusWidget(), &w.root);

        QTest::keyClick(&w.root, Qt::Key_Shift);
        QVERIFY(InputModality::instance().isKeyDriven());
        w.rail(QStringLiteral("later"), 200, 3)->show();
        frames(clock, 2);
        QCOMPARE(focusedName(), QStringLiteral("later-0"));
    }

    void theFocusRingShowsOnlyWhenDrivenByKeys()
    {
        Window w;
        Tile *card = w.tile(QStringLiteral("card"), QRect(100, 100, 100, 100));
        FocusFrameOverlay *ring = FocusFrameOverlay::track(card, 16);
        w.show();
        card->setFocus();
        QVERIFY(ring->isVisible());
        QCOMPARE(ring->geometry(), QRect(96, 96, 108, 108));
        InputModality::instance().setKeyDriven(false);
        QVERIFY(!ring->isVisible());
        InputModality::instance().setKeyDriven(true);
        QVERIFY(ring->isVisible());
        card->clearFocus();
        QVERIFY(!ring->isVisible());
    }

    void aPageLeavesADrawnProvisionalNavFocus()
    {
        test::FakeClock clock;
        Window w;
        ShellColumns shell(w);
        QWidget *route = shell.route;
        w.show();
        frames(clock, 2);
        QCOMPARE(focusedName(), QStringLiteral("nav-1"));
        QCOMPARE(DpadInitialFocus::provisional(), w.root.findChild<QWidget *>(QStringLiteral("nav-1")));

        auto *page = new QWidget(route);
        page->setGeometry(route->rect());
        w.tile(QStringLiteral("content"), QRect(10, 10, 80, 40), page);
        page->show();
        DpadInitialFocus::attach(page);
        frames(clock, 1);
        // The sidebar's ring has been drawn: the user may already be pressing Return on
        // it, so a page that arrives later leaves it where it is.
        QCOMPARE(focusedName(), QStringLiteral("nav-1"));

        // Once the user pressed a key on the sidebar, its focus is real: a new page
        // leaves it there.
        w.root.findChild<QWidget *>(QStringLiteral("nav-1"))->setFocus();
        DpadInitialFocus::markProvisional(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
        QCOMPARE(DpadInitialFocus::provisional(), nullptr);
        delete page;
        auto *next = new QWidget(route);
        next->setGeometry(route->rect());
        w.tile(QStringLiteral("content2"), QRect(10, 10, 80, 40), next);
        next->show();
        DpadInitialFocus::attach(next);
        frames(clock, 2);
        QCOMPARE(focusedName(), QStringLiteral("nav-1"));
    }

    // A page shown with the window whose controls come a few frames later (Home on a warm
    // start) takes the first focus: the sidebar's provisional focus waits for it, so no
    // ring is drawn there that the page would then take away. A page that finds nothing
    // to focus gives the sidebar its turn.
    void aPageStillSeekingGoesBeforeTheProvisionalNavFocus_data()
    {
        QTest::addColumn<bool>("contentComes");
        QTest::addColumn<QString>("focus");
        QTest::newRow("content three frames in") << true << QStringLiteral("content");
        QTest::newRow("no content") << false << QStringLiteral("nav-1");
    }
    void aPageStillSeekingGoesBeforeTheProvisionalNavFocus()
    {
        QFETCH(bool, contentComes);
        QFETCH(QString, focus);
        test::FakeClock clock;
        Window w;
        ShellColumns shell(w);
        QWidget *route = shell.route;
        auto *page = new QWidget(route);
        page->setGeometry(route->rect());
        DpadInitialFocus::attach(page);
        QStringList focused;
        connect(qApp, &QApplication::focusChanged, &w.root, [&focused](QWidget *, QWidget *now) {
            if (now)
                focused << now->objectName();
        });
        w.show();
        frames(clock, 3);
        if (contentComes)
            w.tile(QStringLiteral("content"), QRect(10, 10, 80, 40), page)->show();
        frames(clock, DpadInitialFocus::maxRetries + 4);
        QCOMPARE(focusedName(), focus);
        QCOMPARE(focused.count(QStringLiteral("nav-1")), contentComes ? 0 : 1);
    }

    void tabBarCursorRingSitsOnItsSlot_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("left");
        QTest::newRow("ltr slot 2") << Qt::LeftToRight << 2 << 164;
        QTest::newRow("rtl slot 2 is still the middle") << Qt::RightToLeft << 2 << 164;
        QTest::newRow("rtl slot 0 is at the right") << Qt::RightToLeft << 0 << 324;
        QTest::newRow("ltr slot 0") << Qt::LeftToRight << 0 << 4;
    }
    void tabBarCursorRingSitsOnItsSlot()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, cursor);
        QFETCH(int, left);
        Window w(direction);
        auto *content = new QWidget;
        QList<int> selected;
        auto *bar = new DpadTabBar(cursor, 5, [&](int i) { selected << i; }, content, nullptr, &w.root);
        bar->setGeometry(0, 0, 400, 60);
        w.show();
        bar->setFocus();
        auto *ring = bar->findChild<QWidget *>(QStringLiteral("dpad-tab-bar-cursor"));
        QVERIFY(ring && ring->isVisible());
        QCOMPARE(ring->geometry(), QRect(left, 4, 72, 52));
        QTest::keyClick(bar, Qt::Key_Return);
        QVERIFY(selected.isEmpty());
    }

    void tabBarArrowsStopAtTheEndsAndStillConsumeTheKey()
    {
        Window w;
        QList<int> selected;
        auto *bar = new DpadTabBar(3, 5, [&](int i) { selected << i; }, new QWidget, nullptr, &w.root);
        bar->setGeometry(0, 0, 400, 60);
        Tile *right = w.tile(QStringLiteral("right"), QRect(500, 0, 50, 60));
        Q_UNUSED(right);
        w.show();
        bar->setFocus();
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        QCOMPARE(bar->cursor(), 4);
        QCOMPARE(QApplication::focusWidget(), bar);
        press(Qt::Key_Left);
        press(Qt::Key_Left);
        press(Qt::Key_Return);
        QCOMPARE(selected, QList<int>{2});
        bar->clearFocus();
        QCOMPARE(bar->cursor(), 3);
    }

    void aPressedCardDimsUntilReleased()
    {
        Window w;
        int taps = 0;
        auto *card = new MediaFocusable(&w.root);
        card->setGeometry(10, 10, 100, 100);
        card->setOnActivate([&] { ++taps; });
        w.show();
        QTest::mousePress(card, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(card->contentOpacity(), 0.75);
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(card->contentOpacity(), 1.0);
        QCOMPARE(taps, 1);
        QTest::mousePress(card, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseMove(card, QPoint(300, 300));
        QCOMPARE(card->contentOpacity(), 1.0);
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(taps, 1);
        card->setFocus();
        QTest::keyClick(card, Qt::Key_Space);
        QTest::keyClick(card, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(taps, 3);
    }

    void arrowsStayInsideAnOpenOverlay()
    {
        Window w;
        Tile *page = w.tile(QStringLiteral("page"), QRect(300, 20, 100, 40));
        w.show();
        page->setFocus();
        auto *content = new QWidget;
        content->setFixedHeight(200);
        new Tile(content, QStringLiteral("first"), QRect(20, 20, 200, 40));
        new Tile(content, QStringLiteral("second"), QRect(20, 100, 200, 40));
        auto result = GlassOverlayEntry::present(&w.root, new GlassSheet(content, [](int) { return GlassSheet::Frame{}; }));
        // Opening puts focus on the sheet's first control.
        QCOMPARE(focusedName(), QStringLiteral("first"));
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("second"));
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        // The page control above the sheet is out of reach.
        QCOMPARE(focusedName(), QStringLiteral("first"));
        GlassOverlayHost::dismissTopIn(&w.root);
        QCoro::waitFor(result);
        QCOMPARE(focusedName(), QStringLiteral("page"));
    }

    void formFactorOnThisPlatformIsNotATelevision()
    {
        QWidget host;
        FormFactorHost::attach(&host);
        QVERIFY(!QCoro::waitFor(TvPlatformDetector().isTelevision()));
        QVERIFY(!FormFactorScope::isTv(&host));
    }
};

QTEST_MAIN(DpadFocusTest)
#include "tst_dpad_focus.moc"

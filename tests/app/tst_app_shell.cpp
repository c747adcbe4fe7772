/*
 * Drives the app's shell as a user would, mostly through a real routed window, and checks
 * navigation, tab bar and sidebar, the downloads button, the flying bulb, notices and the offline
 * pill. ShellWindow installs its own router, history, sources and download store as the
 * process-wide ones, then shows a RouterView; its destructor takes the view down before clearing
 * them. Tests push input through key presses, router moves or notifiers in the sources, then read
 * the result from the shell's widgets. Because the shell is found by searching the window, tests
 * wait for it before touching it. Smaller pieces such as TabBarHiding, ShellSelection and
 * ContentUpdatedNotice are also tested alone, without a window.
 */
#include "app/routing/AppRouter.h"
#include "app/shell/AppShell.h"
#include "app/shell/AppShellSources.h"
#include "app/shell/ContentUpdatedNotice.h"
#include "app/shell/GlassNavSidebar.h"
#include "app/shell/OfflineIndicator.h"
#include "app/shell/ShellSelection.h"
#include "app/shell/TabBarHiding.h"
#include "app/shell/ToastLifetime.h"
#include "core/focus/DpadTabBar.h"
#include "core/focus/FocusFrameOverlay.h"
#include "core/focus/InputModality.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "l10n/AppLocalizations.h"
#include "DownloadStoreHarness.h"
#include "FakeClock.h"
#include "ManualConnectivity.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/router/RouterView.h"
#include "ScopedLanguage.h"
#include "ScopedPreferences.h"
#include "Screenshots.h"

#include <QAccessible>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Whether a reader walking down from the interface finds the widget's node.
bool readerFinds(QAccessibleInterface *from, const QWidget *widget)
{
    // A null or invalid node ends this branch of the walk, so the caller can pass the result of a
    // query or of child() without checking it first.
    if (!from || !from->isValid())
        return false;
    // A match that is marked invisible counts as not found: this branch answers false, and the
    // caller goes on with the next sibling.
    if (from->object() == widget)
        return !from->state().invisible;
    // Depth first, stopping at the first hit. The widget must be reachable through child() from
    // the starting node, which asking for its own interface directly would not prove.
    for (int i = 0; i < from->childCount(); ++i) {
        if (readerFinds(from->child(i), widget))
            return true;
    }
    return false;
}

// The routed window as the app builds it, with the shell's sources of its own.
struct ShellWindow {
    // The process-wide pointers are set before the RouterView is built and the window shown, so
    // whatever the routes build finds this window's objects. The language and connectivity are in
    // place earlier still, in the member initialisers.
    explicit ShellWindow(int width, const QString &language = QStringLiteral("en"), bool online = true)
        : language(language), connectivity(online)
    {
        setAppRouter(router.get());
        setAppHistory(&history);
        setAppShellSources(&sources);
        // The downloads page reads this store rather than the process one.
        setDownloadStore(downloads.store.get());
        // The constructor's parameter hides the member of the same name, so this-> is needed to
        // reach the scoped language and its settings.
        followLanguageSetting(this->language.settings);
        history.attach(*router);
        view = new RouterView(*router);
        window.setCentralWidget(view);
        // The height is the same for all tests; the width is what selects the layout.
        window.resize(width, 700);
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }
    // The view goes first, while the router, history, sources and store it may use are still
    // installed. takeCentralWidget hands over ownership, so the widget has to be deleted here.
    // Members are destroyed after this body, when the process-wide pointers no longer lead to
    // them.
    ~ShellWindow()
    {
        delete window.takeCentralWidget();
        setDownloadStore(nullptr);
        setAppShellSources(nullptr);
        setAppHistory(nullptr);
        setAppRouter(nullptr);
    }

    // Null until the routed page has put a shell into the window, which is why tests begin with
    // QTRY_VERIFY(w.shell()).
    AppShell *shell() const { return window.findChild<AppShell *>(); }
    // Dereferences both the shell and the sidebar, so it may be called only at sidebar widths and
    // once both exist.
    QWidget *sidebarRow(int index) const { return shell()->sidebar()->row(index); }

    // The order of these members matters, since they are destroyed in reverse: the window goes
    // before the history, and the history before the scroll states and the router it was attached
    // to. The clock is made first and goes last.
    test::FakeClock clock;
    test::DownloadStoreHarness downloads;
    test::ScopedStores stores;
    test::ScopedLanguage language;
    test::ScopedConnectivity connectivity;
    AppShellSources sources;
    std::unique_ptr<Router> router = createAppRouter();
    ScrollStateRegistry scrollStates;
    // Built from scrollStates, which must therefore stay declared above it.
    HistoryService history{scrollStates};
    QMainWindow window;
    RouterView *view = nullptr;
    bool active = false;
};

}

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name without the ending, which then runs once per row with a fresh ShellWindow.
class AppShellTest : public QObject {
    Q_OBJECT

private slots:
    void theWidthChoosesTabBarOrSidebar_data()
    {
        // The rows sit on both sides of the two limits: 599 still has the tab bar and 600 the
        // sidebar; 1023 has the sidebar without labels, and 1024 adds labels and the toggle.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("tabBar");
        QTest::addColumn<bool>("labels");
        QTest::addColumn<bool>("toggle");
        QTest::newRow("599") << 599 << true << false << false;
        QTest::newRow("600") << 600 << false << false << false;
        QTest::newRow("1023") << 1023 << false << false << false;
        QTest::newRow("1024") << 1024 << false << true << true;
    }

    void theWidthChoosesTabBarOrSidebar()
    {
        QFETCH(int, width);
        QFETCH(bool, tabBar);
        QFETCH(bool, labels);
        QFETCH(bool, toggle);
        ShellWindow w(width);
        QTRY_VERIFY(w.shell());
        // The shell can exist before the layout has given it its size, so the width is waited for
        // before anything that depends on it is read.
        QTRY_COMPARE(w.shell()->width(), width);
        QCOMPARE(w.shell()->tabBar()->isVisible(), tabBar);
        // In the tab bar layout sidebar() must be null, not merely hidden.
        QCOMPARE(bool(w.shell()->sidebar()), !tabBar);
        // There is no sidebar to ask on a narrow window, so the remaining checks would dereference
        // null.
        if (tabBar)
            return;
        QCOMPARE(w.shell()->sidebar()->showsLabels(), labels);
        QCOMPARE(bool(w.shell()->sidebar()->toggle()), toggle);
        // With labels the sidebar is 220 + 24 = 244 wide, without them 72 + 24 = 96.
        QCOMPARE(w.shell()->sidebar()->width(), (labels ? 220 : 72) + 24);
    }

    // Collapsing and expanding by the keyboard leaves the keyboard on the toggle, its
    // ring showing.
    void theToggleKeepsTheKeyboard()
    {
        // 1280 is above the 1024 limit, so the sidebar starts expanded: the first press in the
        // loop collapses it and the second expands it again.
        ShellWindow w(1280);
        QTRY_VERIFY(w.shell() && w.shell()->sidebar() && w.shell()->sidebar()->toggle());
        // The highlight is checked below, so the modality is set to keyboard explicitly; the state
        // belongs to a single shared instance.
        InputModality::instance().setKeyDriven(true);
        for (bool expanded : {false, true}) {
            // Fetched again on each pass, because changing the sidebar replaces the toggle and the
            // pointer from the previous pass must not be used.
            QWidget *toggle = w.shell()->sidebar()->toggle();
            toggle->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(toggle, Qt::Key_Return);
            QTRY_COMPARE(w.shell()->sidebar()->showsLabels(), expanded);
            QWidget *again = w.shell()->sidebar()->toggle();
            // The toggle is a different widget after the change, so focus does not stay by itself:
            // it has to be handed to the new one, and that may take a turn of the event loop.
            QVERIFY(again && again != toggle);
            QTRY_VERIFY(again->hasFocus());
            QVERIFY(FocusFrameOverlay::showsHighlight(again));
        }
    }

    void aLocationSelectsItsItemAndDetailPagesKeepTheirOrigin()
    {
        // The steps share one ShellSelection and their order is part of the test. A detail page
        // such as /album/a1 has no item of its own and keeps what /library chose (2 and 1), while
        // /movie/m1 after /explore/rail/new keeps 1 and 2. An index of -1 means no sidebar item is
        // selected; /track/t1 keeps even that from the profile page before it.
        const struct {
            const char *path;
            int sidebar;
            int tab;
        } steps[] = {
            {"/", 0, 0},
            {"/library", 2, 1},
            {"/album/a1", 2, 1},
            {"/album/a2", 2, 1},
            {"/explore/rail/new", 1, 2},
            {"/movie/m1", 1, 2},
            {"/settings", -1, 4},
            {"/downloads", -1, 4},
            {"/login", -1, 3},
            {"/profile/p1", -1, 3},
            {"/track/t1", -1, 3},
        };
        ShellSelection selection;
        // With nothing visited yet there is no origin to keep, and a detail page falls back to the
        // first item.
        QCOMPARE(selection.sidebarIndex(QStringLiteral("/series/s1")), 0);
        for (const auto &step : steps) {
            const QString path = QString::fromLatin1(step.path);
            selection.visit(path);
            QCOMPARE(selection.sidebarIndex(path), step.sidebar);
            QCOMPARE(selection.tabIndex(path), step.tab);
        }
        // A path matches an item only at a segment boundary, so sharing the leading letters of
        // /library is not enough.
        QVERIFY(!ShellSelection::matches(QStringLiteral("/libraryx"), QStringLiteral("/library")));
    }

    void theSidebarIsDrivenByArrowsAndFocusReturnsToTheActiveItem()
    {
        ShellWindow w(1280);
        QTRY_VERIFY(w.shell() && w.shell()->sidebar());
        w.sidebarRow(0)->setFocus();
        QTRY_VERIFY(w.sidebarRow(0)->hasFocus());
        // Keys go to whatever widget has focus, as from a real keyboard, so a step that lost focus
        // would make the next one fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTRY_VERIFY(w.sidebarRow(1)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.router->location(), QStringLiteral("/explore"));
        QCOMPARE(w.shell()->sidebar()->selectedIndex(), 1);
        // Activating a row changes the page, and focus must still end on the active row; otherwise
        // the next Down would not start from it. The row is looked up anew instead of kept in a
        // pointer.
        QTRY_VERIFY(w.sidebarRow(1)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTRY_VERIFY(w.sidebarRow(2)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w.router->location(), QStringLiteral("/library"));
        QTRY_VERIFY(w.sidebarRow(2)->hasFocus());
        // The selected item again does nothing.
        const int entries = w.history.index();
        // Compared by history index, since the location would look the same even if a second entry
        // for /library had been pushed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.history.index(), entries);
    }

    void theDownloadsButtonKeepsClearOfTheDock_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("bottomGap");
        // The closing 16 is the button's own margin and the rest is what it must clear. Idle on a
        // narrow window gives 68 + 16 = 84; playing adds the mini player's 64 for 148. On a wide
        // window the pill's 56 counts instead, for 56 + 48 + 16 = 120, and idle leaves just the
        // 16.
        QTest::newRow("narrow, idle") << 500 << false << 68 + 16;
        QTest::newRow("narrow, playing") << 500 << true << 68 + 64 + 16;
        QTest::newRow("wide, playing") << 1280 << true << 56 + 48 + 16;
        QTest::newRow("wide, idle") << 1280 << false << 16;
    }

    void theDownloadsButtonKeepsClearOfTheDock()
    {
        QFETCH(int, width);
        QFETCH(bool, playing);
        QFETCH(int, bottomGap);
        ShellWindow w(width);
        // The heights and the factory are set before playbackActive changes, so whatever reacts to
        // the change finds them ready. The heights must agree with the 64 and 56 in the rows.
        w.sources.miniPlayerHeight = 64;
        w.sources.miniPlayerPillHeight = 56;
        w.sources.miniPlayer = [](bool) { return new QWidget; };
        w.sources.playbackActive.setValue(playing);
        QTRY_VERIFY(w.shell());
        QTRY_COMPARE(w.shell()->width(), width);
        const AppIconButton *fab = w.shell()->downloadsButton();
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: in a shell 700
        // high, a bottom of 615 leaves a gap of 84.
        QCOMPARE(w.shell()->height() - fab->geometry().bottom() - 1, bottomGap);
        QCOMPARE(w.shell()->dockClearance(), bottomGap - 16);
        QCOMPARE(bool(w.shell()->miniPlayer()), playing);
        // This position is where the bulb flies to. It must exist while the button shows and be
        // empty when the downloads page hides it, as checked below.
        QVERIFY(AppShell::downloadsFabPositionOf(w.shell()->pageArea()).has_value());

        w.sources.activeDownloads.setValue(3);
        QCOMPARE(fab->badgeCount(), 3);
        w.router->go(QStringLiteral("/downloads"));
        QVERIFY(!fab->isVisible());
        QVERIFY(!AppShell::downloadsFabPositionOf(w.shell()->pageArea()).has_value());
    }

    void tabBarHidingFollowsScrollSteps_data()
    {
        // Steps (delta to offset) applied in order, and whether the bar is hidden after.
        QTest::addColumn<QList<QPoint>>("steps");
        QTest::addColumn<bool>("hidden");
        // A QPoint carries the delta in x and the offset after the step in y. The step of 20 that
        // ends at 100 hides the bar, while the larger step of 40 in the next row ends at 40 and
        // does not: near the top the offset decides.
        QTest::newRow("down past the first rows") << QList<QPoint>{{20, 100}} << true;
        QTest::newRow("down within the first rows") << QList<QPoint>{{40, 40}} << false;
        QTest::newRow("a step of four is noise") << QList<QPoint>{{4, 100}} << false;
        QTest::newRow("down then up") << QList<QPoint>{{20, 100}, {-5, 95}} << false;
        // The same size of step is ignored upwards as well: from 100 to 96 the bar stays hidden,
        // while the row above goes to 95 and brings it back.
        QTest::newRow("down then a small step up") << QList<QPoint>{{20, 100}, {-4, 96}} << true;
    }

    void tabBarHidingFollowsScrollSteps()
    {
        QFETCH(QList<QPoint>, steps);
        QFETCH(bool, hidden);
        TabBarHiding hiding;
        for (const QPoint &step : steps)
            hiding.onScrollUpdate(step.x(), step.y());
        QCOMPARE(hiding.minimized(), hidden);

        // Turning this on must both reveal a bar that is already hidden and stop further hiding:
        // the step of 20 to 100 repeated below is the one that hid it in the first row.
        hiding.setAccessibleNavigation(true);
        QVERIFY(!hiding.minimized());
        hiding.onScrollUpdate(20, 100);
        QVERIFY(!hiding.minimized());
    }

    void scrollingAPageDownHidesTheTabBarAndTheKeyboardBringsItBack()
    {
        // Below the 600 limit, so the shell has a tab bar to hide.
        ShellWindow w(500);
        QTRY_VERIFY(w.shell());
        AppShell *shell = w.shell();
        auto *page = new QWidget(shell->pageArea());
        auto *scroll = new QScrollArea(page);
        auto *content = new QWidget;
        // Content 3000 high in an area of 600 leaves enough range for the largest scroll position
        // used below, 600.
        content->setMinimumSize(400, 3000);
        scroll->setWidget(content);
        scroll->resize(480, 600);
        page->show();
        // The shell looks for the scroll area once it is told of the page, so the page must
        // already contain it. Scrolling before the area is followed would go unnoticed.
        shell->pageShown(page);
        QTRY_COMPARE(shell->tabBarHiding()->followedArea(), scroll);

        const int barHeight = shell->tabBar()->height();
        const int fabBottom = shell->downloadsButton()->geometry().bottom();
        QVERIFY(barHeight > 0);
        QScrollBar *bar = scroll->verticalScrollBar();
        // Steps come from differences between positions: 0 to 200 is 200 down and hides the bar,
        // then 200 to 150 is 50 up and shows it. The checks do not wait, so height and button
        // position must change within setValue.
        bar->setValue(200);
        QCOMPARE(shell->tabBar()->height(), 0);
        // With the bar gone the button moves down by the clearance it had kept for it.
        QCOMPARE(shell->downloadsButton()->geometry().bottom(), fabBottom + AppShellTokens::tabBarClearance);
        bar->setValue(150);
        QCOMPARE(shell->tabBar()->height(), barHeight);
        QCOMPARE(shell->downloadsButton()->geometry().bottom(), fabBottom);

        // Reading the page, then tabbing down to the hidden bar.
        scroll->setFocus(Qt::OtherFocusReason);
        bar->setValue(400);
        QCOMPARE(shell->tabBar()->height(), 0);
        // The hidden bar has zero height but must still accept focus, and gaining it by Tab
        // reveals it although the page has not scrolled.
        shell->tabBar()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(shell->tabBar()->height(), barHeight);

        // Revealing by focus does not pin the bar: the next scroll down, 400 to 600, hides it
        // again.
        bar->setValue(600);
        QCOMPARE(shell->tabBar()->height(), 0);
        bar->setValue(0);
        QCOMPARE(shell->tabBar()->height(), barHeight);
    }

    void aStartedDownloadFliesOneBulbToTheDownloadsButton()
    {
        ShellWindow w(1280);
        QTRY_VERIFY(w.shell());
        auto *control = new QPushButton(QStringLiteral("Download"), w.shell()->pageArea());
        control->setGeometry(100, 100, 80, 40);
        control->show();

        // Nothing tapped yet: no bulb.
        QVERIFY(!DownloadBulbNotification::fireFromLastOrigin(control));
        // Stores the control's centre in global coordinates. Firing uses the origin up, which is
        // why the second call below returns false.
        DownloadBulbNotification::captureOrigin(control);
        QCOMPARE(DownloadBulbNotification::lastOrigin(), std::optional(QPointF(control->mapToGlobal(control->rect().center()))));
        QVERIFY(DownloadBulbNotification::fireFromLastOrigin(control));
        // Two downloads from one tap: one bulb.
        QVERIFY(!DownloadBulbNotification::fireFromLastOrigin(control));
        auto *bulb = w.window.findChild<DownloadBulbNotification *>();
        QVERIFY(bulb);
        // The bulb passes over the page and must not take clicks meant for what lies beneath it.
        QVERIFY(bulb->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Jumps to the end of the flight instead of waiting it out. The bulb then removes itself,
        // possibly in a later turn of the event loop, so its absence is polled.
        bulb->animation()->setCurrentTime(int(DownloadBulbTokens::duration.count()));
        QTRY_VERIFY(!w.window.findChild<DownloadBulbNotification *>());

        // On the downloads page the button is hidden: the origin is used up, no bulb.
        w.router->go(QStringLiteral("/downloads"));
        DownloadBulbNotification::captureOrigin(control);
        QVERIFY(!DownloadBulbNotification::fireFromLastOrigin(control));
        QVERIFY(!DownloadBulbNotification::lastOrigin());
    }

    // A download control is where the bulb sets off, however it is pressed; a header's
    // link leads to no download and leaves the origin alone.
    void onlyADownloadControlSetsWhereTheBulbStarts()
    {
        QWidget window;
        window.resize(400, 300);
        auto *download = new AppIconButton(GlassGlyph::download, QStringLiteral("Download"), &window);
        download->setGeometry(20, 20, 44, 44);
        int presses = 0;
        download->setOnPressed([&presses] { ++presses; });
        DownloadBulbNotification::markOrigin(download);
        auto *header = new GlassSectionHeader(QStringLiteral("Rail"), QStringLiteral("See All"), [] {},
                                              SectionHeaderActionRole::link, &window);
        header->setGeometry(0, 200, 400, 44);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Worked out once the window is exposed, because global coordinates depend on where it was
        // placed.
        const std::optional<QPointF> centre(QPointF(download->mapToGlobal(download->rect().center())));
        // Reads the origin and then fires just to clear it, so one press cannot satisfy the check
        // for the next. Whether a bulb flies does not matter here.
        const auto takeOrigin = [&window] {
            const std::optional<QPointF> origin = DownloadBulbNotification::lastOrigin();
            DownloadBulbNotification::fireFromLastOrigin(&window);
            return origin;
        };

        download->setFocus();
        QTest::keyClick(download, Qt::Key_Return);
        QCOMPARE(takeOrigin(), centre);
        // A right click asks for the control's long press.
        QTest::mouseClick(download, Qt::RightButton);
        QCOMPARE(takeOrigin(), centre);
        QTest::mouseClick(download, Qt::LeftButton);
        QCOMPARE(takeOrigin(), centre);
        // Return and the left click count as presses. The right click set the origin without
        // calling the press handler, so three origins go with two presses.
        QCOMPARE(presses, 2);

        header->actionChip()->setFocus();
        QTest::keyClick(header->actionChip(), Qt::Key_Return);
        QVERIFY(!takeOrigin());
    }

    void theBulbEasesInAndFadesOverItsLastStretch()
    {
        // The unequal distances make the halfway check strict: steady motion would be at y = 100
        // by half time, while the test asks for more than 150 of 200.
        const QPointF from(0, 0), to(100, 200);
        QCOMPARE(DownloadBulbNotification::pointAt(from, to, 0), from);
        QCOMPARE(DownloadBulbNotification::pointAt(from, to, 1), to);
        // Ease-out: more than half the way at half the time.
        QVERIFY(DownloadBulbNotification::pointAt(from, to, 0.5).y() > 150);
        QCOMPARE(DownloadBulbNotification::scaleAt(0), 1.0);
        QVERIFY(qFuzzyCompare(DownloadBulbNotification::scaleAt(1), DownloadBulbTokens::endScale));
        // The bulb is still fully opaque at 0.55 of the flight, partly faded at 0.8 and gone at 1.
        QCOMPARE(DownloadBulbNotification::opacityAt(0.55), 1.0);
        QVERIFY(DownloadBulbNotification::opacityAt(0.8) < 1.0);
        QVERIFY(DownloadBulbNotification::opacityAt(0.8) > 0.0);
        // qFuzzyCompare is relative and cannot be used against zero, so the last value is tested
        // with qFuzzyIsNull.
        QVERIFY(qFuzzyIsNull(DownloadBulbNotification::opacityAt(1.0)));
    }

    void theDownloadsButtonOpensDownloadsRememberingWhereFrom()
    {
        ShellWindow w(1280);
        w.router->go(QStringLiteral("/library/likes"));
        QTRY_VERIFY(w.shell());
        w.shell()->downloadsButton()->click();
        // The page left behind travels as a query value, so its slashes are percent-encoded:
        // /library/likes becomes %2Flibrary%2Flikes.
        QCOMPARE(w.router->location(), QStringLiteral("/downloads?from=%2Flibrary%2Flikes"));
    }

    void theContentNoticeShowsOncePerNineSeconds()
    {
        test::FakeClock clock;
        int shown = 0;
        ContentUpdatedNotice notice([&shown] { ++shown; });
        // A report of false shows nothing and does not start the waiting time either, since the
        // true report at the same moment is shown.
        notice.onSyncReport(false);
        QCOMPARE(shown, 0);
        notice.onSyncReport(true);
        clock.advance(5s);
        // Reports of true arrive at 0, 5 and 10 seconds. The one at 5 is dropped; the one at 10 is
        // shown because it is 10 seconds after the last notice, although just 5 after the dropped
        // report. A dropped report does not extend the wait.
        notice.onSyncReport(true);
        QCOMPARE(shown, 1);
        clock.advance(5s);
        notice.onSyncReport(true);
        QCOMPARE(shown, 2);
    }

    void aPlayerDeepLinkOpensOnceAndNotOnBack()
    {
        ShellWindow w(1280);
        QList<QPair<QString, std::optional<int>>> opened;
        // Stands in for the player: it records the id and the start and reports success, so no
        // fallback notice is shown.
        w.sources.openPlayerDeepLink = [&opened](QString id, QString, std::optional<int> start) -> QCoro::Task<bool> {
            opened.append({id, start});
            co_return true;
        };
        w.router->go(QStringLiteral("/movie/m1?player=m1&kind=movie&t=30"));
        QTRY_VERIFY(w.shell());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().second, std::optional<int>(30));
        w.router->go(QStringLiteral("/library"));
        // Going back restores the full address with its player parameters, yet the count must stay
        // at one.
        w.history.back();
        QCOMPARE(w.router->location(), QStringLiteral("/movie/m1?player=m1&kind=movie&t=30"));
        QCOMPARE(opened.size(), 1);
    }

    void aPlayerDeepLinkWithoutAStreamSaysSoAndDropsItsParameters()
    {
        ShellWindow w(1280);
        // Returning false means there is nothing to play. The shell then strips the player
        // parameters, leaving /library, and explains why in a toast.
        w.sources.openPlayerDeepLink = [](QString, QString, std::optional<int>) -> QCoro::Task<bool> { co_return false; };
        w.router->go(QStringLiteral("/library?player=nope&t=5"));
        QTRY_COMPARE(w.router->location(), QStringLiteral("/library"));
        QVERIFY(GlassToast::current(&w.window));
        QCOMPARE(GlassToast::current(&w.window)->message(), QStringLiteral("This title has no playable stream yet."));
    }

    // A notice speaks about its page in the language of its moment. The fake clock never
    // lets its time run out here: what takes it away is the move or the switch.
    void aToastLeavesWithItsPageAndItsLanguage()
    {
        ShellWindow w(1280);
        // Watches the router for moves and the settings for a language switch, and must live as
        // long as the toasts it is to remove.
        ToastLifetime lifetime(&w.window, *w.router, w.language.settings);
        w.sources.openPlayerDeepLink = [](QString, QString, std::optional<int>) -> QCoro::Task<bool> { co_return true; };
        w.router->go(QStringLiteral("/library"));

        // The player opening over the page keeps its notice.
        QPointer<GlassToast> toast = GlassToast::show(w.view, QStringLiteral("Contains: Violence"));
        // A fresh toast survives a move, so the test waits until it no longer counts as fresh;
        // otherwise the later move to /settings would not remove it.
        QTRY_VERIFY(toast && !toast->isFresh());
        // Only the query changes and the path stays /library, so this does not count as leaving
        // the page.
        w.router->go(QStringLiteral("/library?player=m1&kind=movie"));
        QCOMPARE(GlassToast::current(&w.window), toast.data());

        // Moving on takes it away.
        w.router->go(QStringLiteral("/settings"));
        // The QPointer turns null when the toast is destroyed, so this waits for its real end and
        // not just for it to be hidden.
        QTRY_VERIFY(!toast);
        QVERIFY(!GlassToast::current(&w.window));

        // A notice shown by the step that moves stays with the page it explains.
        toast = GlassToast::show(w.view, QStringLiteral("Sign in to download."));
        // Moves at once, while the toast is still fresh; that is what lets it cross to the new
        // page.
        w.router->go(QStringLiteral("/downloads"));
        QTRY_VERIFY(toast && !toast->isFresh());
        QCOMPARE(GlassToast::current(&w.window), toast.data());

        // Its words are English: the switch to Persian takes it away.
        w.language.set(QStringLiteral("fa"));
        QTRY_VERIFY(!toast);
        QVERIFY(!GlassToast::current(&w.window));
    }

    void aNoticeForTheShellIsToldInTheActiveLanguage_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("session ended, en") << "session" << "en" << QStringLiteral("Your session has ended. Sign in again.");
        QTest::newRow("session ended, fa") << "session" << "fa" << QStringLiteral("نشست شما به پایان رسید. دوباره وارد شوید.");
        QTest::newRow("change not saved, en") << "save" << "en"
            << QStringLiteral("Your change could not be saved. It will be saved with your next change.");
        QTest::newRow("change not saved, fa") << "save" << "fa"
            << QStringLiteral("تغییر شما ذخیره نشد. با تغییر بعدی‌تان ذخیره می‌شود.");
    }

    // An ended session, or a change of the settings that could not be saved, is told over
    // the page the user is on.
    void aNoticeForTheShellIsToldInTheActiveLanguage()
    {
        QFETCH(QString, notice);
        QFETCH(QString, language);
        QFETCH(QString, message);
        ShellWindow w(1280, language);
        const bool session = notice == QLatin1String("session");
        // Both notices work the same way: a flag in the sources is raised, and the shell tells it
        // and lowers it again. The reference lets one test cover both.
        ValueNotifier<bool> &untold = session ? w.sources.sessionEndUntold : w.sources.saveFailureUntold;
        w.router->go(session ? QStringLiteral("/library") : QStringLiteral("/settings"));
        QVERIFY(!GlassToast::current(&w.window));
        untold.setValue(true);
        QVERIFY(GlassToast::current(&w.window));
        QCOMPARE(GlassToast::current(&w.window)->message(), message);
        // The shell lowers the flag once it has told the notice, so the same event is not told
        // twice.
        QVERIFY(!untold.value());
    }

    void offlineShowsThePill_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        // 1280 gives the sidebar layout and 480 the tab bar, each in a left-to-right and a
        // right-to-left language.
        QTest::newRow("en wide") << "en" << 1280;
        QTest::newRow("fa wide") << "fa" << 1280;
        QTest::newRow("en narrow") << "en" << 480;
        QTest::newRow("fa narrow") << "fa" << 480;
    }

    void offlineShowsThePill()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        ShellWindow w(width, language, false);
        w.sources.activeDownloads.setValue(2);
        QTRY_VERIFY(w.shell());
        QTRY_COMPARE(w.shell()->width(), width);
        QVERIFY(w.shell()->offlineIndicator()->isVisible());
        QCOMPARE(w.shell()->layoutDirection(), language == u"fa" ? Qt::RightToLeft : Qt::LeftToRight);
        if (w.shell()->sidebar()) {
            // The sidebar sits at the start edge.
            const int x = w.shell()->sidebar()->geometry().x();
            // In English the start edge is the left, so x is 0; in Persian it is the right, so x
            // must be something else.
            QCOMPARE(x == 0, language == u"en");
        }
        QVERIFY(zel::test::writeScreenshot(w.window.grab(), QStringLiteral("shell-offline-%1-%2.png").arg(language).arg(width)));
        // A reader finds the pill in the window as the text it shows.
        OfflineIndicator *pill = w.shell()->offlineIndicator();
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(pill);
        QCOMPARE(spoken->role(), QAccessible::StaticText);
        QCOMPARE(spoken->text(QAccessible::Name), QString(appLocalizations().offlineIndicatorLabel));
        // Asking for the pill's own interface, as above, succeeds even if the pill hangs nowhere
        // in the tree. Walking down from the window shows that a reader can get to it.
        QVERIFY(readerFinds(QAccessible::queryAccessibleInterface(&w.window), pill));
        // A live switch to the other language fits the pill around its text again.
        w.language.set(language == u"fa" ? QStringLiteral("en") : QStringLiteral("fa"));
        // The new text may be longer, and the layout may follow later, so the width is polled
        // until it holds the size hint.
        QTRY_VERIFY(pill->width() >= pill->sizeHint().width());
        w.connectivity.setOnline(true);
        QVERIFY(!w.shell()->offlineIndicator()->isVisible());
    }

    void moreOpensTheSheetWithoutNavigating()
    {
        ShellWindow w(480);
        w.sources.activeDownloads.setValue(2);
        QTRY_VERIFY(w.shell());
        w.shell()->tabBar()->setFocus();
        QTRY_VERIFY(w.shell()->tabBar()->hasFocus());
        const QString before = w.router->location();
        // Four steps right from the first tab, index 0 at location /, reach index 4, the More tab.
        // Return then opens the sheet.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(w.shell()->tabBar(), Qt::Key_Right);
        QTest::keyClick(w.shell()->tabBar(), Qt::Key_Return);
        QTRY_VERIFY(w.window.findChild<GlassListTile *>(QStringLiteral("moreSettings")));
        QCOMPARE(w.router->location(), before);
        QVERIFY(zel::test::writeScreenshot(w.window.grab(), QStringLiteral("shell-more-sheet-en.png")));
        QTest::mouseClick(w.window.findChild<GlassListTile *>(QStringLiteral("moreSettings")), Qt::LeftButton);
        // The sheet's entry navigates and passes on the page it was opened over, here / encoded as
        // %2F.
        QTRY_COMPARE(w.router->location(), QStringLiteral("/settings?from=%2F"));
        QCOMPARE(w.shell()->tabBar()->selectedIndex(), ShellSelection::tabMore);
    }

    // The sheet offers premium only to an account without it, and counts downloads only
    // while there are some.
    void theMoreSheetOffersOnlyWhatApplies_data()
    {
        QTest::addColumn<bool>("premium");
        QTest::addColumn<int>("active");
        QTest::newRow("free, nothing downloading") << false << 0;
        QTest::newRow("on a trial, two downloading") << true << 2;
    }
    void theMoreSheetOffersOnlyWhatApplies()
    {
        QFETCH(bool, premium);
        QFETCH(int, active);
        ShellWindow w(480);
        w.sources.activeDownloads.setValue(active);
        // Set before the sheet is opened, since the offer is checked without changing the account
        // afterwards.
        w.sources.hasPremium = [premium] { return premium; };
        QTRY_VERIFY(w.shell());
        w.shell()->tabBar()->setFocus();
        QTRY_VERIFY(w.shell()->tabBar()->hasFocus());
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(w.shell()->tabBar(), Qt::Key_Right);
        QTest::keyClick(w.shell()->tabBar(), Qt::Key_Return);
        QTRY_VERIFY(w.window.findChild<GlassListTile *>(QStringLiteral("moreSettings")));
        QTRY_VERIFY(w.window.findChild<GlassListTile *>(QStringLiteral("moreSettings"))->isVisible());
        auto *offer = w.window.findChild<GlassListTile *>(QStringLiteral("morePremium"));
        // The offer may be either missing or hidden for a premium account, so both count as not
        // offered.
        QCOMPARE(offer != nullptr && offer->isVisible(), !premium);
        auto *badge = w.window.findChild<QWidget *>(QStringLiteral("moreDownloadsBadge"));
        QVERIFY(badge);
        QCOMPARE(badge->isVisible(), active > 0);
        // Flips the count while the sheet is open, 2 to 0 or 0 to 1. The badge widget exists in
        // both cases and must follow at once, without the sheet being reopened.
        w.sources.activeDownloads.setValue(active > 0 ? 0 : 1);
        QCOMPARE(badge->isVisible(), active == 0);
    }
};

// Supplies main() with an application object. The moc file is included below because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(AppShellTest)
#include "tst_app_shell.moc"

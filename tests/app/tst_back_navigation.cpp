/*
 * Tests of the way back through the app: the double press that exits at the root, the keyboard,
 * mouse and edge swipe inputs, and what stands in front of the page. The tests of the exit rules
 * drive an interceptor by hand over a bare host widget, and the others build the routed window and
 * send it real input events. A back input ends in a change of the router's location, a closed
 * sheet or a recorded toast, and the tests read these results. The app's history and toast
 * presenter are set globally by the window fixture and must be cleared before its members go.
 * Tests that depend on time create the fake clock first, so that it outlives what reads it.
 */
#include "app/back/EdgeSwipeBack.h"
#include "app/back/RootBackInterceptor.h"
#include "app/back/SystemBackFallbackObserver.h"
#include "app/back/SystemBackInput.h"
#include "app/routing/AppRouter.h"
#include "app/shell/AppShellFrame.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/PlayerOverlayPresence.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "core/widgets/sheets/AppDialog.h"
#include "FakeClock.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassSheet.h"
#include "platform/router/RouterView.h"
#include "TaskProbe.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Records the toasts the back interceptor shows and which of them it took back.
struct ToastRecorder {
    struct Shown {
        QString text;
        std::chrono::milliseconds duration;
        bool dismissed = false;
    };

    // Refers to its toast by index and not by pointer, because appending a later toast may move
    // the list's elements in memory.
    class Handle : public ToastHandle {
    public:
        Handle(ToastRecorder &recorder, qsizetype index) : m_recorder(recorder), m_index(index) {}
        void dismiss() override { m_recorder.shown[m_index].dismissed = true; }

    private:
        ToastRecorder &m_recorder;
        qsizetype m_index;
    };

    ToastPresenter presenter()
    {
        // The presenter captures the recorder itself, so the recorder has to outlive whatever
        // holds the presenter and must not be moved meanwhile.
        return [this](QWidget *, const QString &text, std::chrono::milliseconds duration) {
            shown.append({text, duration});
            // The toast was just appended, so its index is the size less one: the first toast gets
            // index 0.
            return std::make_unique<Handle>(*this, shown.size() - 1);
        };
    }

    QList<Shown> shown;
};

// The routed main window as the app builds it, over a history of its own.
struct RoutedWindow {
    // The globals are set before the router is attached and the view is built, so that anything
    // asking for the app's history or toasts from then on gets this fixture's.
    RoutedWindow()
    {
        setAppHistory(&history);
        setAppToastPresenter(toasts.presenter());
        history.attach(*router);
        view = new RouterView(*router);
        window.setCentralWidget(view);
        input = new SystemBackInput(&window, *view);
        fallback.attach(*input);
        window.resize(800, 600);
        window.show();
        window.activateWindow();
    }
    // Undoes the global wiring while the members are still alive; otherwise the next test would
    // find pointers to a destroyed history and recorder.
    ~RoutedWindow()
    {
        fallback.detach();
        setAppToastPresenter({});
        setAppHistory(nullptr);
    }

    QWidget *page() const { return view->currentPage(); }

    // Members are destroyed in reverse order of declaration, so the window, with the view it owns,
    // goes before the router and the history that the view and the observer refer to. The scroll
    // states come first because the history is built on them.
    ScrollStateRegistry scrollStates;
    HistoryService history{scrollStates};
    std::unique_ptr<Router> router = createAppRouter();
    ToastRecorder toasts;
    QMainWindow window;
    RouterView *view = nullptr;
    SystemBackInput *input = nullptr;
    SystemBackFallbackObserver fallback{history};
};

// Drags across the page area from its start edge by a share of its width, the clock
// moving the given time in equal steps.
void edgeDrag(QWidget *area, double share, std::chrono::milliseconds duration, test::FakeClock &clock,
              bool fromRight = false)
{
    // The press lands 5 pixels inside the starting edge, and the distance is negative when
    // dragging from the right. In an area 500 wide, a share of 0.4 from the left goes from x 5 to
    // x 205 in five moves of 40 pixels.
    const int y = area->height() / 2;
    const int start = fromRight ? area->width() - 5 : 5;
    const int distance = int(share * area->width()) * (fromRight ? -1 : 1);
    constexpr int steps = 5;
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(start, y));
    for (int i = 1; i <= steps; ++i) {
        // The clock moves before each mouse move, so the drag has a speed: 1500 ms gives 300 ms
        // between moves, 50 ms gives 10 ms.
        clock.advance(duration / steps);
        QTest::mouseMove(area, QPoint(start + distance * i / steps, y));
    }
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(start + distance, y));
}

}

class BackNavigationTest : public QObject {
    Q_OBJECT
private slots:
    void doubleBackWithinTheWindowExits()
    {
        test::FakeClock clock;
        ScrollStateRegistry scrollStates;
        auto router = createAppRouter();
        HistoryService history(scrollStates);
        history.attach(*router);
        QWidget host;
        ToastRecorder toasts;
        int closes = 0;
        RootBackInterceptor interceptor(&host, history,
                                        {.exitWindow = 2000ms, .showToast = toasts.presenter(),
                                         .closeApp = [&] { ++closes; }});

        interceptor.handleBack();
        QCOMPARE(toasts.shown.size(), 1);
        QCOMPARE(toasts.shown[0].text, QString(appLocalizations().navBackToExitToast));
        QCOMPARE(toasts.shown[0].duration, 2000ms);
        // 1900 ms lies inside the 2000 ms window, so the second press closes the app and takes the
        // toast back instead of showing another.
        clock.advance(1900ms);
        interceptor.handleBack();
        QCOMPARE(closes, 1);
        QCOMPARE(toasts.shown.size(), 1);
        QVERIFY(toasts.shown[0].dismissed);

        // Closing has disarmed the interceptor: the next press starts over with a new toast. The
        // one after it comes 2500 ms later, past the window, and so offers the exit again.
        interceptor.handleBack();
        QCOMPARE(toasts.shown.size(), 2);
        clock.advance(2500ms);
        interceptor.handleBack();
        QCOMPARE(closes, 1);
        QCOMPARE(toasts.shown.size(), 3);
        QVERIFY(!toasts.shown[1].dismissed);  // it had gone by itself

        // Moving anywhere disarms and takes the toast back.
        router->go("/explore");
        QVERIFY(toasts.shown[2].dismissed);
        // No time has passed on the fake clock since the third toast, so an interceptor still
        // armed would be within its window here; the count of closes must stay at 1 all the same.
        appReplace("/", history);
        interceptor.handleBack();
        QCOMPARE(closes, 1);
        QCOMPARE(router->location(), QStringLiteral("/"));
    }

    void backGoesBackThenUpBeforeOfferingToExit()
    {
        ScrollStateRegistry scrollStates;
        auto router = createAppRouter();
        HistoryService history(scrollStates);
        history.attach(*router);
        QWidget host;
        ToastRecorder toasts;
        RootBackInterceptor interceptor(&host, history, {.showToast = toasts.presenter(), .closeApp = [] {}});

        router->go("/library/likes");
        interceptor.handleBack();
        QCOMPARE(router->location(), QStringLiteral("/"));
        // Replacing leaves a single entry at index 0, so there is nothing to go back to and back
        // climbs the path instead: /library/likes, /library, then /. The index stays 0 because
        // going up replaces the entry too.
        appReplace("/library/likes", history);
        interceptor.handleBack();
        QCOMPARE(router->location(), QStringLiteral("/library"));
        QCOMPARE(history.index(), 0);
        interceptor.handleBack();
        QCOMPARE(router->location(), QStringLiteral("/"));
        QVERIFY(toasts.shown.isEmpty());

        // While the player overlay is open the interceptor leaves the route alone. The flag is
        // shared by the whole process, so it is reset before the comparison, which returns from
        // the test when it fails.
        playerOverlayOpen().setValue(true);
        router->go("/album/1");
        interceptor.handleBack();
        playerOverlayOpen().setValue(false);
        QCOMPARE(router->location(), QStringLiteral("/album/1"));
    }

    void desktopBackInputsDriveTheHistory()
    {
        test::FakeClock clock;
        RoutedWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.router->go("/explore");
        w.router->go("/album/1");

        QTest::keyClick(w.page(), Qt::Key_Escape);
        QCOMPARE(w.router->location(), QStringLiteral("/explore"));
        QTest::keyClick(w.page(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(w.router->location(), QStringLiteral("/"));
        QCOMPARE(w.history.index(), 0);

        // The history is at its first entry and the page is the root, so the mouse's back button
        // gets the offer to exit.
        QTest::mouseClick(w.page(), Qt::BackButton);
        QCOMPARE(w.toasts.shown.size(), 1);

        // A text field does not keep Escape: the keyboard can always leave it.
        w.router->go("/explore");
        auto *field = new QLineEdit(w.page());
        field->show();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(w.router->location(), QStringLiteral("/"));
        w.router->go("/explore");
        // Going back and forth has changed the current page, so a new field is made on the page
        // shown now.
        field = new QLineEdit(w.page());
        field->show();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(w.router->location(), QStringLiteral("/"));
    }

    void backClosesTheOverlayInFrontFirst()
    {
        test::FakeClock clock;
        RoutedWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.router->go("/explore");
        w.router->go("/album/1");

        // Each way of going back gets a fresh sheet, since the press before closed the last one.
        // The location must stay the same: one press closes the sheet and does not also leave the
        // page.
        for (const auto &press : std::initializer_list<std::function<void()>>{
                 [&] { QTest::keyClick(w.page(), Qt::Key_Left, Qt::AltModifier); },
                 [&] { QTest::mouseClick(w.page(), Qt::BackButton); },
                 [&] { QTest::keyClick(w.page(), Qt::Key_Escape); }}) {
            auto *sheet = new GlassSheet(new QWidget, [](int) { return GlassSheet::Frame{}; });
            GlassOverlayEntry::present(w.page(), sheet);
            QTRY_VERIFY(sheet->isVisible());
            press();
            QVERIFY(sheet->isClosed());
            QCOMPARE(w.router->location(), QStringLiteral("/album/1"));
        }
    }

    void leavingThePageClosesItsSheetsAndDialogs()
    {
        test::FakeClock clock;
        RoutedWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.router->go("/album/1");
        test::TaskProbe<QVariant> sheet(AppBottomSheet::show(w.page(), [] { return new QWidget; }, QStringLiteral("Sheet")));
        test::TaskProbe<QVariant> dialog(AppDialog::show(w.page(), [] { return new QWidget; }));
        QVERIFY(!sheet.finished() && !dialog.finished());

        w.router->go("/album/1?t=30"); // the query alone keeps them open
        // Lets queued work run first, so that a close wrongly set off by the query change would
        // show in the check below.
        QCoreApplication::processEvents();
        QVERIFY(!sheet.finished() && !dialog.finished());

        w.router->go("/explore");
        QTRY_VERIFY(sheet.finished() && dialog.finished());
        QVERIFY(!sheet.value()->isValid()); // dismissed
        QVERIFY(!dialog.value()->isValid());
    }

    void backOutsideTheShellGoesUp()
    {
        RoutedWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // Replacing makes the onboarding page the sole entry, outside the shell, so back has to go
        // up to the root, without a toast.
        appReplace("/onboarding", w.history);
        QVERIFY(!w.view->currentShell());
        QTest::keyClick(w.page(), Qt::Key_Escape);
        QCOMPARE(w.router->location(), QStringLiteral("/"));
        QVERIFY(w.toasts.shown.isEmpty());
    }

    // The rows stand on both sides of the distance limit, between 30 % and 40 % of the width. The
    // fling covers just 10 % but moves at two widths a second, against about 0.27 for the slow 40
    // % drag, so its speed decides.
    void edgeSwipeGoesBackWhenFarOrFastEnough_data()
    {
        QTest::addColumn<double>("share");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("goesBack");
        QTest::newRow("30 % slowly springs back") << 0.30 << 1500 << false << false;
        QTest::newRow("40 % slowly goes back") << 0.40 << 1500 << false << true;
        QTest::newRow("10 % flung goes back") << 0.10 << 50 << false << true;
        QTest::newRow("right to left, 40 % from the right") << 0.40 << 1500 << true << true;
        QTest::newRow("right to left, 30 % springs back") << 0.30 << 1500 << true << false;
    }

    void edgeSwipeGoesBackWhenFarOrFastEnough()
    {
        QFETCH(double, share);
        QFETCH(int, durationMs);
        QFETCH(bool, rightToLeft);
        QFETCH(bool, goesBack);
        test::FakeClock clock;
        RoutedWindow w;
        w.window.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        w.router->go("/explore");
        // The drag goes to the page's parent, the area that holds the pages, and not to the page.
        QWidget *area = w.page()->parentWidget();
        edgeDrag(area, share, std::chrono::milliseconds(durationMs), clock, rightToLeft);
        QCOMPARE(w.router->location(), goesBack ? QStringLiteral("/") : QStringLiteral("/explore"));
    }

    void edgeSwipeNeedsSomewhereToGoAndTheEdge()
    {
        test::FakeClock clock;
        RoutedWindow w;
        QWidget *area = w.page()->parentWidget();
        // A drag of 60 % is far enough to go back, but the history has no earlier entry. Unlike a
        // back key at the root, the swipe then does not offer to exit either.
        edgeDrag(area, 0.6, 1000ms, clock);
        QCOMPARE(w.router->location(), QStringLiteral("/"));
        QVERIFY(w.toasts.shown.isEmpty());

        w.router->go("/explore");
        // Starting away from the edge is an ordinary drag.
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(100, 100));
        // The move covers 400 pixels, at least half of an area inside the 800 pixel window, so
        // distance alone would be enough; the start at x 100 is what rules it out.
        QTest::mouseMove(area, QPoint(500, 100));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(500, 100));
        QCOMPARE(w.router->location(), QStringLiteral("/explore"));

        playerOverlayOpen().setValue(true);
        // The same drag with an entry to go back to, held off by the open player overlay alone.
        edgeDrag(area, 0.6, 1000ms, clock);
        playerOverlayOpen().setValue(false);
        QCOMPARE(w.router->location(), QStringLiteral("/explore"));
    }
};

QTEST_MAIN(BackNavigationTest)
#include "tst_back_navigation.moc"

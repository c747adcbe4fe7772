#include "app/routing/AppRouter.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassMenu.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/router/RouterView.h"
#include "SampleModeWindow.h"
#include "Screenshots.h"
#include "SettleWait.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The pixels the window has put on screen: the offscreen platform hands out its backing
// store, which is what a real screen is given on each flush.
QImage shownPixels(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The same widgets painted afresh, from nothing.
QImage freshPixels(QWidget *window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// How many pixels differ by more than text antialiasing does.
int differingPixels(const QImage &a, const QImage &b)
{
    constexpr int antialiasing = 24;
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int largest = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                          std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            count += largest > antialiasing ? 1 : 0;
        }
    }
    return count;
}

// The page's own vertical scroll view: the tallest one that can scroll.
QScrollArea *pageScroll(QWidget *root)
{
    QScrollArea *best = nullptr;
    for (QScrollArea *area : root->findChildren<QScrollArea *>()) {
        if (!area->isVisibleTo(root) || area->verticalScrollBar()->maximum() <= 0)
            continue;
        if (!best || area->height() > best->height())
            best = area;
    }
    return best;
}

// Paints one colour and is told of a new one without being asked to repaint.
class Swatch : public QWidget {
public:
    using QWidget::QWidget;
    QColor colour = Qt::magenta;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour); }
};

}

// The program in sample mode: after scrolling, closing sheets and menus and moving
// between pages, what the window shows is what a fresh paint of the same state shows.
class ScreenRepaintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SampleModeWindow> m_app;
    QWidget *m_window = nullptr;

    // What the window shows settles on a fresh paint of the same state: pending layouts
    // and updates go through, stale pixels stay.
    void expectFresh(const QString &page, const QString &step)
    {
        QImage shownImage;
        QImage freshImage;
        int differing = 0;
        // A few glyph edges may round differently; an earlier state is far more.
        QVERIFY2(zel::test::waitSettled(m_window), "still underway: " + zel::test::underwayIn(m_window));
        const auto matches = [&] {
            shownImage = shownPixels(m_window);
            freshImage = freshPixels(m_window);
            differing = differingPixels(shownImage, freshImage);
            return differing <= shownImage.width() * shownImage.height() / 2000;
        };
        if (QTest::qWaitFor(matches))
            return;
        const QString name = QString(page + QLatin1Char('-') + step).replace(QLatin1Char('/'), QLatin1Char('_'));
        zel::test::writeScreenshot(shownImage, QStringLiteral("repaint-%1-shown.png").arg(name));
        zel::test::writeScreenshot(freshImage, QStringLiteral("repaint-%1-fresh.png").arg(name));
        QFAIL(qPrintable(QStringLiteral("%1, %2: %3 pixels differ").arg(page, step).arg(differing)));
    }

    // The first control of the current page, where a user's keys start.
    QWidget *firstControl() const
    {
        QWidget *page = m_window->findChild<RouterView *>()->currentPage();
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(m_window) && widget->isEnabled())
                return widget;
        }
        return nullptr;
    }

    // Opens a page and waits for its content (`ready`, an object name) to be in place.
    void open(const QString &location, const QString &ready)
    {
        appRouter().go(location);
        QTRY_COMPARE(appRouter().location(), location);
        QVERIFY2(zel::test::waitSettled(m_window), "still underway: " + zel::test::underwayIn(m_window));
        QVERIFY2(m_app->shown(ready), qPrintable(ready));
        QVERIFY(!m_app->shown<ShimmerPlaceholder>());
    }

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<SampleModeWindow>();
        m_window = m_app->window();
        QVERIFY(m_app->reachHome());
    }
    void cleanupTestCase() { m_app.reset(); }

    // The comparison is only worth something if the grab is what is on screen: a widget
    // given a new colour without a repaint still shows the old one there.
    void theGrabIsWhatTheScreenShows()
    {
        auto *swatch = new Swatch(m_window);
        swatch->setGeometry(10, 10, 40, 40);
        swatch->show();
        swatch->raise();
        QVERIFY(zel::test::waitSettled(m_window));
        QCOMPARE(shownPixels(m_window).pixelColor(30, 30), QColor(Qt::magenta));
        swatch->colour = Qt::green;
        QCOMPARE(shownPixels(m_window).pixelColor(30, 30), QColor(Qt::magenta));
        QCOMPARE(freshPixels(m_window).pixelColor(30, 30), QColor(Qt::green));
        delete swatch;
    }

    void pagesShowNoEarlierState_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("ready");
        QTest::addColumn<QString>("away");
        const QString detail = QStringLiteral("detail-scaffold");
        const QString settings = QStringLiteral("/settings");
        for (const char *location : {"/album/al1", "/track/sg2", "/movie/mv1", "/series/sr1", "/artist/ar1", "/podcast/pc1"})
            QTest::newRow(location) << QString::fromLatin1(location) << detail << settings;
        QTest::newRow("/") << QStringLiteral("/") << QStringLiteral("home-content") << settings;
        QTest::newRow("/explore") << QStringLiteral("/explore") << QStringLiteral("explore-landing-body") << settings;
        QTest::newRow("/library") << QStringLiteral("/library") << QStringLiteral("library-hub-content") << settings;
        // Back from a page drawn over the whole window.
        QTest::newRow("/movie/mv3 from premium") << QStringLiteral("/movie/mv3") << detail << QStringLiteral("/premium");
    }
    void pagesShowNoEarlierState()
    {
        QFETCH(QString, location);
        QFETCH(QString, ready);
        QFETCH(QString, away);
        open(location, ready);
        expectFresh(location, QStringLiteral("opened"));

        // The arrow key first, as a user scrolls, then the scroll bar in wheel steps.
        QWidget *first = firstControl();
        QVERIFY(first);
        first->setFocus(Qt::OtherFocusReason);
        for (int press = 1; press <= 2; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            expectFresh(location, QStringLiteral("down key %1").arg(press));
        }
        if (QScrollArea *scroll = pageScroll(m_window)) {
            for (int step = 1; step <= 4; ++step) {
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + 120);
                expectFresh(location, QStringLiteral("scroll step %1").arg(step));
            }
        }

        auto sheet = AppBottomSheet::show(m_window, [] { return new GlassLabel(QStringLiteral("Sheet body"), 15); },
                             QStringLiteral("Sheet"));
        QTRY_VERIFY(GlassOverlayHost::existing(m_window) && GlassOverlayHost::existing(m_window)->top());
        expectFresh(location, QStringLiteral("sheet open"));
        QVERIFY(GlassOverlayHost::dismissTopIn(m_window));
        expectFresh(location, QStringLiteral("sheet closed"));

        // The focus is back on the page once the sheet is gone (on a stand-in for a control
        // the page dropped meanwhile, within a frame or two).
        QWidget *anchor = nullptr;
        QTRY_VERIFY((anchor = QApplication::focusWidget()));
        auto menu = GlassMenu::show(anchor, {{.label = QStringLiteral("First")}, {.label = QStringLiteral("Second")}});
        QTRY_VERIFY(GlassOverlayHost::existing(m_window)->top());
        expectFresh(location, QStringLiteral("menu open"));
        QVERIFY(GlassOverlayHost::dismissTopIn(m_window));
        expectFresh(location, QStringLiteral("menu closed"));

        // The download animation flies over the page and is gone without a trace.
        new DownloadBulbNotification(QPointF(m_window->width() / 2.0, 200), QPointF(40, m_window->height() - 40), m_window);
        QTRY_VERIFY(!m_window->findChild<DownloadBulbNotification *>());
        expectFresh(location, QStringLiteral("download animation"));

        appRouter().go(away);
        QTRY_COMPARE(appRouter().location(), away);
        expectFresh(location, QStringLiteral("away"));
        open(location, ready);
        expectFresh(location, QStringLiteral("back"));
    }
};

QTEST_MAIN(ScreenRepaintTest)
#include "tst_screen_repaint.moc"

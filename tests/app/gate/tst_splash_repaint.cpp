#include "app/gate/BootstrapGate.h"
#include "app/gate/SplashScreen.h"
#include "core/bootstrap/BootstrapController.h"
#include "core/theme/AppFonts.h"
#include "ScopedPreferences.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <memory>

using namespace zel;

namespace {

// One paint the splash was given: where, and how far its run stood.
struct SplashPaint {
    QRegion region;
    qreal progress = 0.0;
};

class SplashPaints : public QObject {
public:
    explicit SplashPaints(SplashScreen *splash) : m_splash(splash) { splash->installEventFilter(this); }
    QList<SplashPaint> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_splash && event->type() == QEvent::Paint)
            paints << SplashPaint{static_cast<QPaintEvent *>(event)->region(), m_splash->progress()};
        return false;
    }

private:
    SplashScreen *m_splash = nullptr;
};

// The start-up gate as the window shows it before the application: nothing to say, so
// only the splash, in the language of the desktop.
struct SplashOnlyGate {
    SplashOnlyGate(const QString &language, bool reducedMotion)
    {
        BootstrapController::Dependencies dependencies;
        dependencies.enabled = false;
        controller = std::make_unique<BootstrapController>(std::move(dependencies));
        gate = std::make_unique<BootstrapGate>(*controller, reducedMotion, QLocale(language));
        gate->resize(800, 600);
    }

    test::ScopedStores stores;
    std::unique_ptr<BootstrapController> controller;
    std::unique_ptr<BootstrapGate> gate;
};

// The pixels the window has put on screen: the offscreen platform hands out its backing
// store, which is what a real screen is given on each flush.
QImage gateOnScreen(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The same widgets painted afresh, from nothing.
QImage gatePaintedAfresh(QWidget *window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

void addSplashLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QStringLiteral("en");
    QTest::newRow("fa") << QStringLiteral("fa");
}

}

class SplashRepaintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(registerAppFonts()); }

    // Once the window is painted, a frame of the run repaints the mark and the name, and
    // leaves the background around them as the first paint left it.
    void aFrameRepaintsOnlyTheMarkAndTheName_data() { addSplashLanguageRows(); }
    void aFrameRepaintsOnlyTheMarkAndTheName()
    {
        QFETCH(QString, language);
        SplashOnlyGate shown(language, false);
        SplashScreen *splash = shown.gate->splash();
        SplashPaints paints(splash);
        shown.gate->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.gate.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!paints.paints.isEmpty() && paints.paints.last().progress == 1.0, 20000);

        const QRect window = splash->rect();
        QCOMPARE(paints.paints.first().region, QRegion(window));
        QVERIFY2(paints.paints.size() > 2, "the run painted frames of its own");
        const QList<QPoint> corners{window.topLeft(), window.topRight(), window.bottomLeft(), window.bottomRight()};
        for (qsizetype i = 1; i < paints.paints.size(); ++i) {
            const SplashPaint &paint = paints.paints.at(i);
            const QRect bounds = paint.region.boundingRect();
            const QString where = QStringLiteral("paint %1 at %2: %3,%4 %5x%6")
                                      .arg(i)
                                      .arg(paint.progress)
                                      .arg(bounds.x())
                                      .arg(bounds.y())
                                      .arg(bounds.width())
                                      .arg(bounds.height());
            for (const QPoint &corner : corners)
                QVERIFY2(!paint.region.contains(corner), qPrintable(where));
            QVERIFY2(qint64(bounds.width()) * bounds.height() * 5 <= qint64(window.width()) * window.height(),
                     qPrintable(where));
        }
    }

    // Frame after frame, the window shows what painting the same point of the run from
    // nothing shows.
    void everyFrameShowsWhatAFullPaintShows_data() { addSplashLanguageRows(); }
    void everyFrameShowsWhatAFullPaintShows()
    {
        QFETCH(QString, language);
        SplashOnlyGate shown(language, true);
        SplashScreen *splash = shown.gate->splash();
        SplashPaints paints(splash);
        splash->setProgress(0.0);
        shown.gate->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.gate.get()));
        QTRY_VERIFY(!paints.paints.isEmpty());
        // Through the mark's growth, the light band, the letters and the settling, in
        // steps as short as a few frames.
        constexpr int steps = 50;
        for (int step = 0; step <= steps; ++step) {
            const qreal progress = qreal(step) / steps;
            splash->setProgress(progress);
            // The repaint it asked for, if any, reaches the window.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QVERIFY2(gateOnScreen(shown.gate.get()) == gatePaintedAfresh(shown.gate.get()),
                     qPrintable(QStringLiteral("at %1").arg(progress)));
        }
    }
};

QTEST_MAIN(SplashRepaintTest)
#include "tst_splash_repaint.moc"

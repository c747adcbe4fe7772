#include "app/routing/AppRouter.h"
#include "core/focus/FocusFrameOverlay.h"
#include "core/focus/InputModality.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "core/widgets/states/StateViews.h"
#include "platform/glass/GlassLabel.h"
#include "platform/glass/GlassScrollBar.h"
#include "platform/router/RouterView.h"
#include "RunTask.h"
#include "SampleModeWindow.h"
#include "Screenshots.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLayout>
#include <QScrollBar>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

QString nameOf(const QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

// A widget cut by a container it sits in: scroll views may hide what is scrolled away,
// nothing else may cut a control.
bool cutByContainer(const QWidget *widget)
{
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        if (qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()))
            return false;
        const QRect inParent(widget->mapTo(parent, QPoint(0, 0)), widget->size());
        if (!parent->rect().contains(inParent))
            return true;
    }
    return false;
}

// The height a state's column needs for its width: more only centres it.
int packedHeight(const QWidget *column)
{
    QRect used;
    for (const QWidget *child : column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(column))
            used |= child->geometry();
    return used.height();
}

}

// Every screen of the program in both languages and both themes, as a user sees it:
// text fits its box, controls and their focus rings are whole, scroll bars are the
// kit's, and empty and error states keep their natural size.
class ScreenFinishTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SampleModeWindow> m_app;
    QWidget *m_window = nullptr;

    void open(const QString &location)
    {
        appRouter().go(location);
        QTRY_COMPARE(appRouter().location(), location);
        QTRY_VERIFY(!m_app->shown<ShimmerPlaceholder>());
        // Pages lay out with posted events.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    void checkPage(const QString &context)
    {
        QWidget *page = m_window->findChild<RouterView *>()->currentPage();
        QVERIFY(page);
        for (GlassLabel *label : page->findChildren<GlassLabel *>()) {
            if (!label->isVisibleTo(m_window) || label->width() <= 0)
                continue;
            // A label held to a few lines on purpose (with a "More" beside it) is not cut.
            const int needed = std::min(label->heightForWidth(label->width()), label->maximumHeight());
            QVERIFY2(!label->hasHeightForWidth() || label->height() >= needed,
                     qPrintable(context + QStringLiteral(": text cut in ") + label->text()));
            QVERIFY2(!cutByContainer(label), qPrintable(context + QStringLiteral(": label cut: ") + label->text()));
        }
        for (AppButton *button : page->findChildren<AppButton *>()) {
            if (!button->isVisibleTo(m_window))
                continue;
            QVERIFY2(button->height() >= button->minimumSizeHint().height() && !cutByContainer(button),
                     qPrintable(context + QStringLiteral(": button cut: ") + button->text()));
        }
        for (QScrollBar *bar : m_window->findChildren<QScrollBar *>()) {
            if (bar->isVisibleTo(m_window))
                QVERIFY2(qobject_cast<GlassScrollBar *>(bar),
                         qPrintable(context + QStringLiteral(": a native scroll bar in ") + nameOf(bar->parentWidget()->parentWidget())));
        }
        for (StateColumn *column : page->findChildren<StateColumn *>()) {
            if (!column->isVisibleTo(m_window))
                continue;
            const int natural = column->layout()->heightForWidth(column->width());
            QVERIFY2(packedHeight(column) <= std::max(natural, column->sizeHint().height()),
                     qPrintable(context + QStringLiteral(": a state spread over %1 px").arg(packedHeight(column))));
        }
        checkFocusRings(page, context);
    }

    // Each control the keys reach shows its ring inside the window, around the control.
    void checkFocusRings(QWidget *page, const QString &context)
    {
        InputModality::instance().setKeyDriven(true);
        const QRect window = m_window->rect();
        for (QWidget *control : page->findChildren<QWidget *>()) {
            if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(m_window) || !control->isEnabled())
                continue;
            control->setFocus(Qt::TabFocusReason);
            FocusFrameOverlay *overlay = FocusFrameOverlay::of(control);
            // Scrolled out of sight, a control shows no ring.
            if (!overlay || !overlay->isVisible() || overlay->ringRect().isEmpty())
                continue;
            const QRect ring(overlay->mapTo(m_window, overlay->ringRect().topLeft()), overlay->ringRect().size());
            QVERIFY2(window.contains(ring), qPrintable(context + QStringLiteral(": ring outside the window: ") + nameOf(control)));
            const QRect target(control->mapTo(m_window, QPoint(0, 0)), control->size());
            QVERIFY2(ring.intersects(target), qPrintable(context + QStringLiteral(": ring away from ") + nameOf(control)));
        }
    }

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<SampleModeWindow>();
        m_window = m_app->window();
        QVERIFY(m_app->reachHome());
    }
    void cleanupTestCase() { m_app.reset(); }

    void screensFitInBothLanguagesAndThemes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<AppThemeMode>("theme");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s dark", language) << QString::fromLatin1(language) << AppThemeMode::dark;
            QTest::addRow("%s light", language) << QString::fromLatin1(language) << AppThemeMode::light;
        }
    }
    void screensFitInBothLanguagesAndThemes()
    {
        QFETCH(QString, language);
        QFETCH(AppThemeMode, theme);
        runTask(appSettings().setLanguage(language));
        appSettings().setThemeMode(theme);
        const QStringList screens{"/onboarding", "/",          "/explore",    "/library",   "/library/continue-watching",
                                  "/settings",   "/register",  "/login",      "/auth",      "/premium",
                                  "/downloads",  "/album/al1", "/movie/mv1",  "/series/sr1", "/artist/ar1",
                                  "/podcast/pc1"};
        for (const QString &location : screens) {
            open(location);
            const QString context = QStringLiteral("%1 (%2)").arg(location, QTest::currentDataTag());
            m_window->grab().save(zel::test::screenshotPath(QStringLiteral("finish-%1-%2.png")
                                                     .arg(QString(location).replace(QLatin1Char('/'), QLatin1Char('_')),
                                                          QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')))));
            checkPage(context);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_MAIN(ScreenFinishTest)
#include "tst_screen_finish.moc"

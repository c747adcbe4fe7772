#include "app/routing/AppRouter.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "features/home/widgets/HomeSkeleton.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/router/RouterView.h"
#include "ManualConnectivity.h"
#include "RunTask.h"
#include "SampleModeWindow.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QTest>

using namespace zel;
using namespace zel::test;

// Every screen the sample walk reaches, read in Persian: numbers show in Persian digits,
// also in what a screen reader reads for each control.
// Latin digits stay only where the text keeps a Latin name whole ("4K", "IMDb Top 250",
// "SHA-256") and in the built-in plan's dollar amounts, which are fixed texts; compact
// counts keep their Latin suffix, which is a letter.
class PersianScreenFormsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SampleModeWindow> m_app;

    void open(const QString &location)
    {
        appRouter().go(location);
        QTRY_COMPARE(appRouter().location(), location);
        const auto *view = m_app->window()->findChild<RouterView *>();
        QTRY_VERIFY(view->currentPage() && view->currentPage()->isVisibleTo(m_app->window())
                    && !m_app->shown<ShimmerPlaceholder>() && !m_app->shown<HomeSkeleton>());
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        QWidget *window = m_app->window();
        for (const GlassLabel *label : window->findChildren<GlassLabel *>())
            if (label->isVisibleTo(window))
                texts << label->text();
        for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(window) && !button->text().isEmpty())
                texts << button->text();
        // What a screen reader reads for each control.
        for (const QWidget *control : window->findChildren<QWidget *>())
            if (control->isVisibleTo(window) && control->focusPolicy() != Qt::NoFocus && !control->accessibleName().isEmpty())
                texts << control->accessibleName();
        return texts;
    }

private slots:
    void initTestCase()
    {
        static ScopedConnectivity connectivity;
        m_app = std::make_unique<SampleModeWindow>();
        QVERIFY(m_app->reachHome());
        runTask(appSettings().setLanguage(QStringLiteral("fa")));
    }
    void cleanupTestCase() { m_app.reset(); }

    void numbersReadInPersianDigits()
    {
        static const QRegularExpression latinDigit(QStringLiteral("[0-9]"));
        static const QRegularExpression keptNames(QStringLiteral("4K|IMDb Top 250|SHA-256|\\$[0-9]+(\\.[0-9]+)?"));
        const QStringList screens{"/",           "/explore",    "/library",   "/settings",   "/premium",
                                  "/downloads",  "/album/al1",  "/movie/mv1", "/series/sr1", "/artist/ar1",
                                  "/podcast/pc1", "/track/sg1", "/home/section/iranian_series",
                                  "/onboarding"};
        QStringList offending;
        for (const QString &location : screens) {
            open(location);
            for (QString text : shownTexts()) {
                text.remove(keptNames);
                if (text.contains(latinDigit))
                    offending << location + QStringLiteral(": ") + text;
            }
        }
        offending.removeDuplicates();
        QVERIFY2(offending.isEmpty(), qPrintable(offending.join(u'\n')));
    }
};

QTEST_MAIN(PersianScreenFormsTest)
#include "tst_persian_screen_forms.moc"

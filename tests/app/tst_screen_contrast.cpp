// test-needs: display
// test-runs: long, 4 rows a part
#include "app/routing/AppRouter.h"
#include "core/focus/InputModality.h"
#include "core/playback/PlaybackController.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "features/auth/controllers/AuthController.h"
#include "features/home/widgets/HomeSkeleton.h"
#include "features/premium/controllers/PremiumController.h"
#include "platform/glass/surfaces/ModalFocus.h"
#include "platform/router/RouterView.h"
#include "ManualConnectivity.h"
#include "RenderedContrast.h"
#include "RunTask.h"
#include "SampleModeWindow.h"
#include "Screenshots.h"
#include "SettleWait.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

using namespace zel;
using namespace zel::test;

// Every screen and layer of the program, both themes and both languages, measured on what
// it draws: each text stands out from what is behind it by 4.5:1 (3:1 when large), each
// icon and icon control by 3:1, also on pages built in one theme and shown after a switch
// to the other.
class ScreenContrastTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SampleModeWindow> m_app;
    QWidget *m_window = nullptr;
    QStringList m_faults;

    void settle() { QVERIFY2(waitSettled(m_window), "still underway: " + underwayIn(m_window)); }

    void open(const QString &location)
    {
        appRouter().go(location);
        QTRY_COMPARE(appRouter().location(), location);
        settle();
        const auto *view = m_window->findChild<RouterView *>();
        QTRY_VERIFY(view->currentPage() && view->currentPage()->isVisibleTo(m_window)
                    && !m_app->shown<ShimmerPlaceholder>() && !m_app->shown<HomeSkeleton>());
        settle();
    }

    // Measures the top layer, or the window when none is open.
    void measure(const QString &what)
    {
        // A focus ring drawn over a control would stand in for its own ink.
        InputModality::instance().setKeyDriven(false);
        settle();
        QWidget *layer = ModalFocus::topIn(m_window);
        const QString context = QStringLiteral("%1 %2").arg(QString::fromLatin1(QTest::currentDataTag()), what);
        // Every screen and layer shows some text, once it has opened.
        ContrastReport report;
        QTRY_VERIFY2((report = contrastIn(layer ? layer : m_window)).measured >= 3,
                     qPrintable(context + QStringLiteral(": nothing measured")));
        const QString faults = describeAndKeep(report.faults, m_window, context);
        if (!report.faults.isEmpty())
            m_faults << context + QStringLiteral(":\n") + faults;
    }

    // Selects a control by keys and waits for the layer it opens.
    void openLayer(const QString &opener)
    {
        QWidget *control = nullptr;
        QTRY_VERIFY2((control = m_app->shown(opener)), qPrintable(opener));
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_Return);
        QTRY_VERIFY2(ModalFocus::topIn(m_window), qPrintable(opener));
        settle();
    }

    void closeLayers()
    {
        for (int tries = 0; tries < 4 && ModalFocus::topIn(m_window); ++tries) {
            // The player closes by its own button.
            if (auto *close = qobject_cast<QAbstractButton *>(m_app->shown(QStringLiteral("player-bar-close"))))
                close->click();
            else
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window, Qt::Key_Escape);
            settle();
        }
        QTRY_VERIFY(!ModalFocus::topIn(m_window));
    }

    void type(const QString &field, const QString &text)
    {
        QLineEdit *edit = nullptr;
        QTRY_VERIFY2((edit = m_app->shown<QLineEdit>(field)), qPrintable(field));
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        settle();
    }

    static void addLanguageAndThemeRows()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<AppThemeMode>("theme");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s light", language) << QString::fromLatin1(language) << AppThemeMode::light;
            QTest::addRow("%s dark", language) << QString::fromLatin1(language) << AppThemeMode::dark;
        }
    }

    // The colour a button's face is filled with, beside its label: just inside its start.
    QRgb faceFill(const QImage &shot, AppButton *button) const
    {
        const QRectF face = button->visualRect();
        const QPointF inside(face.left() + face.height() / 4, face.center().y());
        return shot.pixel(button->mapTo(m_window, inside.toPoint()));
    }

private slots:
    void initTestCase()
    {
        static ScopedConnectivity connectivity;
        m_app = std::make_unique<SampleModeWindow>();
        m_window = m_app->window();
        QVERIFY(m_app->reachHome());
    }
    void cleanupTestCase()
    {
        runTask(appSettings().setLanguage(QStringLiteral("en")));
        m_app.reset();
    }
    void init() { m_faults.clear(); }
    void cleanup() { closeLayers(); }

    void everythingStandsOutFromItsBackground_data() { addLanguageAndThemeRows(); }
    void everythingStandsOutFromItsBackground()
    {
        QFETCH(QString, language);
        QFETCH(AppThemeMode, theme);
        const AppThemeMode other = theme == AppThemeMode::light ? AppThemeMode::dark : AppThemeMode::light;
        runTask(appSettings().setLanguage(language));
        appSettings().setThemeMode(theme);
        if (demoAuthController().session())
            runTask(demoAuthController().logout(false));

        // A guest: the forms with their placeholders, then with what was typed.
        for (const QString &location : {QStringLiteral("/onboarding"), QStringLiteral("/auth"), QStringLiteral("/register")}) {
            open(location);
            measure(location);
        }
        open(QStringLiteral("/login"));
        measure(QStringLiteral("/login placeholders"));
        type(QStringLiteral("login-email"), QStringLiteral("sara@example.com"));
        measure(QStringLiteral("/login typed"));

        // A free member, whose account offers the trial.
        QVERIFY(runTask(demoAuthController().login(QStringLiteral("sara@example.com"), QStringLiteral("secret"))));
        open(QStringLiteral("/auth"));
        measure(QStringLiteral("/auth free member"));
        open(QStringLiteral("/auth/edit"));
        type(QStringLiteral("account-name"), QStringLiteral("Sara Rahimi"));
        measure(QStringLiteral("/auth/edit typed"));
        open(QStringLiteral("/explore"));
        type(QStringLiteral("explore:search"), QStringLiteral("neon"));
        measure(QStringLiteral("/explore typed"));

        // On the trial, taken in the other theme: the sidebar then shows it after a switch.
        appSettings().setThemeMode(other);
        open(QStringLiteral("/"));
        QVERIFY(runTask(demoPremiumController().startTrial()));
        settle();
        appSettings().setThemeMode(theme);
        settle();
        measure(QStringLiteral("/ after a live switch"));

        const QStringList screens{"/",          "/explore",    "/library",    "/library/continue-watching",
                                  "/settings",  "/auth",       "/premium",    "/downloads",
                                  "/album/al1", "/movie/mv1",  "/series/sr1", "/artist/ar1",
                                  "/podcast/pc1", "/profiles"};
        for (const QString &location : screens) {
            open(location);
            measure(location);
        }

        // Sheets, dialogs and both players.
        const QList<std::pair<QString, QString>> layers{
            {"/library", "library-new-playlist"},         {"/settings", "privacy-parental-pin"},
            {"/settings", "downloads-quality"},           {"/explore?tab=tracks", "explore-filters-button"},
            {"/auth", "hub-sign-out"},
            {"/album/al1", "detail-action:play"},         {"/movie/mv1", "detail-action:play"},
        };
        for (const auto &[location, opener] : layers) {
            open(location);
            openLayer(opener);
            if (opener == QLatin1String("detail-action:play"))
                QTRY_VERIFY(m_app->shown(QStringLiteral("player-bar-close")));
            // Save stays disabled, and is not measured, until the new playlist has a name.
            if (opener == QLatin1String("library-new-playlist"))
                type(QStringLiteral("playlist-name-field"), QStringLiteral("Road trip"));
            settle();
            measure(location + u' ' + opener);
            closeLayers();
            demoPlayback().stop();
            if (QTest::currentTestFailed())
                return;
        }
        // The failure message is cut short: the whole list goes to the log first.
        for (const QString &fault : std::as_const(m_faults))
            qWarning().noquote() << fault;
        QVERIFY2(m_faults.isEmpty(), qPrintable(QStringLiteral("\n") + m_faults.join(u'\n')));
    }

    // A primary button is filled unlike a secondary one in both themes: the guest's
    // "Log in" beside "Create account", the sign-in page's own beside its other buttons.
    void primaryButtonsStandApartFromSecondaryOnes_data() { addLanguageAndThemeRows(); }
    void primaryButtonsStandApartFromSecondaryOnes()
    {
        QFETCH(QString, language);
        QFETCH(AppThemeMode, theme);
        runTask(appSettings().setLanguage(language));
        appSettings().setThemeMode(theme);
        if (demoAuthController().session())
            runTask(demoAuthController().logout(false));
        for (const QString &location : {QStringLiteral("/auth"), QStringLiteral("/login")}) {
            open(location);
            InputModality::instance().setKeyDriven(false);
            settle();
            QList<AppButton *> primaries;
            QList<AppButton *> secondaries;
            for (AppButton *button : m_window->findChild<RouterView *>()->currentPage()->findChildren<AppButton *>()) {
                if (!button->isVisibleTo(m_window))
                    continue;
                if (button->effectiveStyle() == AppButtonStyle::primary)
                    primaries << button;
                else if (button->effectiveStyle() == AppButtonStyle::secondary)
                    secondaries << button;
            }
            QVERIFY2(!primaries.isEmpty() && !secondaries.isEmpty(), qPrintable(location));
            const QImage shot = m_window->grab().toImage();
            zel::test::writeScreenshot(shot,
                QStringLiteral("contrast-buttons-%1-%2.png")
                    .arg(QString(location).remove(u'/'), QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
            for (AppButton *primary : std::as_const(primaries))
                for (AppButton *secondary : std::as_const(secondaries)) {
                    const QRgb filled = faceFill(shot, primary);
                    const QRgb plain = faceFill(shot, secondary);
                    QVERIFY2(contrastRatio(filled, plain) >= 3.0,
                             qPrintable(QStringLiteral("%1: \"%2\" filled %3 beside \"%4\" filled %5")
                                            .arg(location, primary->text(), QColor(filled).name(), secondary->text(),
                                                 QColor(plain).name())));
                }
        }
    }
};

QTEST_MAIN(ScreenContrastTest)
#include "tst_screen_contrast.moc"

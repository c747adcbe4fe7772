// test-runs: long, 36 rows a part
#include "app/routing/AppRouter.h"
#include "app/shell/AppShell.h"
#include "app/shell/GlassNavSidebar.h"
#include "app/shell/OfflineIndicator.h"
#include "core/focus/FocusFrameOverlay.h"
#include "core/focus/FocusTree.h"
#include "core/focus/InputModality.h"
#include "core/navigation/HistoryService.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/data/DemoCatalog.h"
#include "core/models/Episode.h"
#include "core/models/Season.h"
#include "core/models/SeriesDetail.h"
#include "core/playback/PlaybackController.h"
#include "core/settings/SettingsService.h"
#include "core/theme/CardMetrics.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/ArtworkImageCache.h"
#include "core/widgets/media/ArtworkUrl.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/HorizontalMediaRail.h"
#include "core/widgets/media/MediaCardGrid.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "core/widgets/states/StateViews.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/widgets/ExitPinSection.h"
#include "features/details/widgets/DetailActionBar.h"
#include "features/details/widgets/DetailHero.h"
#include "features/details/widgets/DetailSections.h"
#include "features/home/widgets/HomeHeroSlider.h"
#include "features/home/widgets/HomeSkeleton.h"
#include "features/library/widgets/PlaylistNameSheet.h"
#include "features/player/widgets/notices/AutoAdvanceOverlay.h"
#include "features/player/widgets/notices/EpisodeNavMiniCard.h"
#include "features/player/widgets/sheets/UpNextSheet.h"
#include "features/premium/controllers/PremiumController.h"
#include "features/premium/widgets/PlanCard.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassMenu.h"
#include "platform/glass/controls/GlassScrollBar.h"
#include "platform/glass/surfaces/GlassSheet.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/glass/surfaces/ModalFocus.h"
#include "platform/router/RouterView.h"
#include "ManualConnectivity.h"
#include "PersianWording.h"
#include "RenderedContrast.h"
#include "RunTask.h"
#include "SampleModeWindow.h"
#include "Screenshots.h"
#include "SettleWait.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QJsonObject>
#include <QLineEdit>
#include <QLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QtMath>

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

// The first and the last column that a label's text inks where the window shows it.
std::pair<int, int> inkedColumns(GlassLabel *label, const QString &text)
{
    QWidget *window = label->window();
    const QRect box(label->mapTo(window, QPoint(0, 0)), label->size());
    const QString kept = label->text();
    label->setText(QString());
    const QImage blank = window->grab(box).toImage();
    label->setText(text);
    const QImage inked = window->grab(box).toImage();
    label->setText(kept);
    int first = inked.width();
    int last = -1;
    for (int y = 0; y < inked.height(); ++y)
        for (int x = 0; x < inked.width(); ++x)
            if (inked.pixel(x, y) != blank.pixel(x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// Whether what the widget shows of itself lies partly under a control floating over it.
bool shownUnderFloating(const QWidget *widget, const QWidget *floating)
{
    const QRect seen = widget->visibleRegion().boundingRect();
    if (seen.isEmpty())
        return false;
    const QWidget *window = widget->window();
    return QRect(widget->mapTo(window, seen.topLeft()), seen.size())
        .intersects(QRect(floating->mapTo(window, QPoint(0, 0)), floating->size()));
}

// Where a focus ring 4 around the control shows: whole, except where a scroll view (its
// viewport or the content it scrolls) or the window cuts it.
QRect expectedRing(const QWidget *control)
{
    QWidget *window = control->window();
    QRect ring = QRect(control->mapTo(window, QPoint(0, 0)), control->size())
                     .adjusted(-FocusFrameTokens::outset, -FocusFrameTokens::outset, FocusFrameTokens::outset,
                               FocusFrameTokens::outset);
    for (const QWidget *w = control->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        const auto isViewport = [](const QWidget *widget) {
            const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
            return area && area->viewport() == widget;
        };
        if (isViewport(w) || (w->parentWidget() && isViewport(w->parentWidget())))
            ring &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    }
    return ring & window->rect();
}

// Records every paint of a home rail that lands on the hero above it, while installed.
class RailOverHeroWatch : public QObject {
public:
    QStringList faults;
    int railPaints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *rail = event->type() == QEvent::Paint ? qobject_cast<HorizontalMediaRail *>(watched) : nullptr;
        QWidget *content = rail ? rail->parentWidget() : nullptr;
        while (content && content->objectName() != QLatin1String("home-content"))
            content = content->parentWidget();
        auto *hero = content ? content->findChild<HomeHeroSlider *>() : nullptr;
        if (!hero)
            return false;
        ++railPaints;
        const QRect railRect = FocusTree::windowRect(rail);
        const QRect heroRect = FocusTree::windowRect(hero);
        if (railRect.intersects(heroRect))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 over the hero at %6,%7 %8x%9")
                          .arg(rail->objectName())
                          .arg(railRect.x()).arg(railRect.y()).arg(railRect.width()).arg(railRect.height())
                          .arg(heroRect.x()).arg(heroRect.y()).arg(heroRect.width()).arg(heroRect.height());
        return false;
    }
};

// Rows of a test run in each language and theme: "language" and "theme".
void addLanguageAndThemeRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<AppThemeMode>("theme");
    for (const char *language : {"en", "fa"}) {
        QTest::addRow("%s dark", language) << QString::fromLatin1(language) << AppThemeMode::dark;
        QTest::addRow("%s light", language) << QString::fromLatin1(language) << AppThemeMode::light;
    }
}

// Rows of a test run in each language and theme at the default window and a large one:
// "language", "theme" and "size".
void addLanguageThemeAndSizeRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<AppThemeMode>("theme");
    QTest::addColumn<QSize>("size");
    const std::pair<const char *, AppThemeMode> themes[]{{"dark", AppThemeMode::dark}, {"light", AppThemeMode::light}};
    for (const char *language : {"en", "fa"})
        for (const auto &[themeName, theme] : themes)
            for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)})
                QTest::addRow("%s %s %dx%d", language, themeName, size.width(), size.height())
                    << QString::fromLatin1(language) << theme << size;
}

// What a user sees in a part of the window: its picture with and without the widget.
bool inksIn(QWidget *widget, const QRect &part)
{
    QWidget *window = widget->window();
    const QImage with = window->grab(part).toImage();
    widget->hide();
    const QImage without = window->grab(part).toImage();
    widget->show();
    return with != without;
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

    // How far a ring may stand off what its button draws: the room a small button's
    // hit target adds around it.
    static constexpr int ringSlack = 6;

    ScopedConnectivity *m_connectivity = nullptr;
    std::unique_ptr<SampleModeWindow> m_app;
    QWidget *m_window = nullptr;
    QSet<QString> m_visited;

    void open(const QString &location)
    {
        appRouter().go(location);
        QTRY_COMPARE(appRouter().location(), location);
        // The page has loaded, laid out and placed its focus: what it shows is final.
        settle();
        const auto *view = m_window->findChild<RouterView *>();
        QVERIFY(view->currentPage() && view->currentPage()->isVisibleTo(m_window));
        QVERIFY(!m_app->shown<ShimmerPlaceholder>() && !m_app->shown<HomeSkeleton>());
    }

    void settle() { QVERIFY2(waitSettled(m_window), "still underway: " + underwayIn(m_window)); }

    // The row's "language" and "theme" become the program's.
    void takeLanguageAndTheme()
    {
        QFETCH(QString, language);
        QFETCH(AppThemeMode, theme);
        runTask(appSettings().setLanguage(language));
        appSettings().setThemeMode(theme);
    }

    // The same, and the window takes the row's "size" until the returned guard goes.
    auto takeLanguageThemeAndSize()
    {
        takeLanguageAndTheme();
        QFETCH(QSize, size);
        const QSize original = m_window->size();
        m_window->resize(size);
        return qScopeGuard([this, original] { m_window->resize(original); });
    }

    QWidget *currentPage() const { return m_window->findChild<RouterView *>()->currentPage(); }

    void shoot(const QString &name)
    {
        zel::test::writeScreenshot(m_window->grab(),
            QStringLiteral("finish-%1-%2.png")
                .arg(name, QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    }

    void beSignedIn(bool signedIn)
    {
        if (signedIn == bool(demoAuthController().session()))
            return;
        if (signedIn)
            QVERIFY(runTask(demoAuthController().login(QStringLiteral("sara@example.com"), QStringLiteral("secret"))));
        else
            runTask(demoAuthController().logout(false));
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
        // A plan's name and price fit its card.
        for (PlanCard *card : page->findChildren<PlanCard *>())
            QVERIFY2(!card->isVisibleTo(m_window) || card->height() >= card->sizeHint().height(),
                     qPrintable(context + QStringLiteral(": price cut in ") + card->priceText()));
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
        // A row that only states something (it cannot be pressed) is read whole.
        for (GlassListTile *tile : page->findChildren<GlassListTile *>()) {
            if (!tile->isVisibleTo(m_window) || tile->isEnabled() || tile->subtitle().isEmpty())
                continue;
            QVERIFY2(tile->hasHeightForWidth() && tile->height() >= tile->heightForWidth(tile->width()),
                     qPrintable(context + QStringLiteral(": a statement cut short (%1 px of %2): ")
                                              .arg(tile->height()).arg(tile->heightForWidth(tile->width()))
                                + tile->subtitle()));
        }
        // A page opens where it begins (a location come back to may keep its place).
        const bool firstVisit = !m_visited.contains(appRouter().location());
        m_visited.insert(appRouter().location());
        for (QAbstractScrollArea *area : page->findChildren<QAbstractScrollArea *>()) {
            if (firstVisit && area->isVisibleTo(m_window))
                QVERIFY2(area->verticalScrollBar()->value() == 0,
                         qPrintable(context + QStringLiteral(": opens scrolled in ") + nameOf(area)));
        }
        checkPersianWording(page, context);
        checkFocusRings(page, context);
        // Pages outside the shell (onboarding) have nothing floating over them.
        if (AppShell *shell = AppShell::of(page)) {
            checkUncovered(page, shell->offlineIndicator(), context);
            if (shell->sidebar() && shell->sidebar()->isVisible())
                checkFocusRings(shell->sidebar(), context);
        }
    }

    // In Persian what the page shows and what a reader hears keeps to Persian numbers
    // and marks: no middle dot beside a Persian digit (it reads as a zero), no Latin
    // number after a Persian word ("آهنگ 1"), no Latin comma before one ("Sara, بزرگسال"),
    // and prices in Persian digits.
    void checkPersianWording(QWidget *page, const QString &context)
    {
        if (!appLocalizations().isPersian())
            return;
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(m_window))
                continue;
            QStringList texts;
            if (auto *label = qobject_cast<GlassLabel *>(widget))
                texts << label->text();
            if (widget->focusPolicy() & Qt::TabFocus) {
                if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget))
                    texts << face->text(QAccessible::Name);
            }
            for (const QString &text : std::as_const(texts)) {
                const QString fault = persianWordingFault(text);
                QVERIFY2(fault.isEmpty(), qPrintable(context + QStringLiteral(": %1: \"%2\" in %3").arg(fault, text, nameOf(widget))));
            }
        }
    }

    // What floats over the pages (the offline pill, the downloads button) covers no
    // control of the page, nor (unless only controls are asked for) a label or an icon.
    void checkUncovered(QWidget *page, QWidget *floating, const QString &context, bool controlsOnly = false)
    {
        if (!floating->isVisible())
            return;
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            const bool shown = (widget->focusPolicy() & Qt::TabFocus)
                || (!controlsOnly && (qobject_cast<GlassLabel *>(widget) || qobject_cast<GlassGlyphView *>(widget)));
            if (!shown || !widget->isVisibleTo(m_window))
                continue;
            QVERIFY2(!shownUnderFloating(widget, floating),
                     qPrintable(context + QStringLiteral(": %1 covers %2").arg(nameOf(floating), nameOf(widget))));
        }
    }

    // Each control the keys reach shows its ring inside the window, around the control,
    // and whole: only a scroll view cuts it (a button as wide as its column, opaque as the
    // white ones are, would hide a ring cut to its own edge).
    void checkFocusRings(QWidget *area, const QString &context)
    {
        InputModality::instance().setKeyDriven(true);
        const QRect window = m_window->rect();
        for (QWidget *control : area->findChildren<QWidget *>()) {
            if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(m_window) || !control->isEnabled())
                continue;
            control->setFocus(Qt::TabFocusReason);
            // The page brings a control that takes the focus out from under the floating
            // downloads button, as it brings one from outside its view.
            AppShell *shell = AppShell::of(control);
            if (shell && shell->downloadsButton()->isVisible() && currentPage()->isAncestorOf(control))
                QVERIFY2(!shownUnderFloating(control, shell->downloadsButton()),
                         qPrintable(context + QStringLiteral(": focused under the downloads button: ") + nameOf(control)));
            FocusFrameOverlay *overlay = FocusFrameOverlay::of(control);
            // A control that marks its focus itself looks otherwise while it has it.
            if (!overlay) {
                const QImage focused = control->grab().toImage();
                control->clearFocus();
                QVERIFY2(control->grab().toImage() != focused,
                         qPrintable(context + QStringLiteral(": focus not shown on ") + nameOf(control)));
                continue;
            }
            // Scrolled out of sight, a control shows no ring.
            if (!overlay->isVisible() || overlay->ringRect().isEmpty())
                continue;
            const QRect ring(overlay->mapTo(m_window, overlay->ringRect().topLeft()), overlay->ringRect().size());
            QVERIFY2(window.contains(ring), qPrintable(context + QStringLiteral(": ring outside the window: ") + nameOf(control)));
            const QRect target(control->mapTo(m_window, QPoint(0, 0)), control->size());
            QVERIFY2(ring.intersects(target), qPrintable(context + QStringLiteral(": ring away from ") + nameOf(control)));
            QVERIFY2(ring == expectedRing(control),
                     qPrintable(context + QStringLiteral(": ring cut around ") + nameOf(control)));
            // A ring goes round what the button draws, not round the room its row gives it.
            if (auto *button = qobject_cast<AppButton *>(control)) {
                const QSizeF drawn = button->visualRect().size();
                const qreal room = 2 * FocusFrameTokens::outset + 2 * ringSlack;
                QVERIFY2(ring.width() <= drawn.width() + room && ring.height() <= drawn.height() + room,
                         qPrintable(context + QStringLiteral(": a %1 px ring around a %2 px button: ")
                                                  .arg(ring.width()).arg(drawn.width()) + nameOf(control)));
            }
            // A card a rail shows whole, its first one included, shows its whole ring: the
            // rail leaves room for it.
            const HorizontalMediaRail *rail = nullptr;
            for (QWidget *w = control->parentWidget(); w && !rail; w = w->parentWidget())
                rail = qobject_cast<HorizontalMediaRail *>(w);
            const auto shownWhole = [](const QWidget *widget, const QAbstractScrollArea *area) {
                return area->viewport()->rect().contains(QRect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size()));
            };
            // The page's own scrolling may still cut it.
            bool ringInPage = true;
            for (QWidget *w = rail ? rail->parentWidget() : nullptr; w; w = w->parentWidget())
                if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
                    ringInPage = ringInPage && shownWhole(overlay, area);
            if (rail && shownWhole(control, rail) && ringInPage)
                QVERIFY2(overlay->ringRect() == overlay->rect(),
                         qPrintable(context + QStringLiteral(": ring cut by its rail: ") + nameOf(control)));
        }
    }

private slots:
    void initTestCase()
    {
        // Made before the program's services, which keep it, and so outlives them.
        static ScopedConnectivity connectivity;
        m_connectivity = &connectivity;
        m_app = std::make_unique<SampleModeWindow>();
        m_window = m_app->window();
        QVERIFY(m_app->reachHome());
    }
    void cleanupTestCase() { m_app.reset(); }

    void screensFitInBothLanguagesAndThemes_data() { addLanguageAndThemeRows(); }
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
            zel::test::writeScreenshot(m_window->grab(),
                QStringLiteral("finish-%1-%2.png")
                    .arg(QString(location).replace(QLatin1Char('/'), QLatin1Char('_')),
                        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
            checkPage(context);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Text from the service reads in its own direction whatever the app's language: a
    // sentence's full stop comes at its end, on the right of an English synopsis and on
    // the left of a Persian one.
    void aSynopsisReadsInItsOwnDirection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("endsOnTheRight");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("English in %s", language) << QString::fromLatin1(language) << "A caravan crosses the desert" << true;
            QTest::addRow("Persian in %s", language) << QString::fromLatin1(language)
                                                     << QStringLiteral("کاروانی از کویر می‌گذرد") << false;
        }
    }
    void aSynopsisReadsInItsOwnDirection()
    {
        QFETCH(QString, language);
        QFETCH(QString, sentence);
        QFETCH(bool, endsOnTheRight);
        runTask(appSettings().setLanguage(language));
        // Where the full stop of a label's text goes: the columns the label inks without
        // it and with it.
        const auto stopMoves = [endsOnTheRight](GlassLabel *label, const QString &text) {
            const auto [first, last] = inkedColumns(label, text);
            const auto [firstStopped, lastStopped] = inkedColumns(label, text + u'.');
            return last >= first
                && (endsOnTheRight ? firstStopped == first && lastStopped > last : lastStopped == last && firstStopped < first);
        };
        // A title page built in this language; the sample films' synopses are English.
        open(QStringLiteral("/"));
        open(QStringLiteral("/movie/mv1"));
        zel::test::writeScreenshot(m_window->grab(), QStringLiteral("finish-synopsis-%1.png").arg(language));
        auto *shown = m_app->shown<GlassLabel>(QStringLiteral("detail-synopsis"));
        QVERIFY(shown && shown->text().endsWith(u'.'));
        if (endsOnTheRight)
            QVERIFY2(stopMoves(shown, shown->text().chopped(1)), "the English synopsis's full stop is not at its end");
        // The section as the title pages build it, for a synopsis of either language.
        QWidget page(m_window);
        auto *layout = new QVBoxLayout(&page);
        layout->addWidget(synopsisSection(sentence));
        page.resize(700, 200);
        page.show();
        layout->activate();
        auto *synopsis = page.findChild<GlassLabel *>(QStringLiteral("detail-synopsis"));
        QVERIFY(synopsis);
        QVERIFY2(stopMoves(synopsis, sentence), "the full stop is not at the sentence's end");
    }

    // Each slide of the home hero shows its title when it comes to the middle: white
    // lettering at the foot of the card.
    void everyHeroSlideShowsItsTitle_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fa") << "fa";
    }
    void everyHeroSlideShowsItsTitle()
    {
        QFETCH(QString, language);
        runTask(appSettings().setLanguage(language));
        open(QStringLiteral("/"));
        auto *hero = m_app->shown<HomeHeroSlider>(QStringLiteral("home:hero"));
        QVERIFY(hero && hero->isPeek() && hero->count() > 1);
        const auto titleInk = [hero] {
            const auto card = HeroCarousel::cardRect(hero->page(), hero->page(), hero->peekMetrics(),
                                                     hero->layoutDirection() == Qt::RightToLeft);
            if (!card)
                return 0;
            const QRect foot = card->translated(hero->pagerRect().topLeft()).toRect().adjusted(0, int(card->height() * 0.65), 0, 0);
            const QImage image = hero->grab(foot).toImage();
            int white = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    white += qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235;
                }
            return white;
        };
        for (int slide = 0; slide < hero->count(); ++slide) {
            hero->moveToSlide(slide);
            QTRY_VERIFY2(hero->current() == slide && titleInk() > 40, qPrintable(QStringLiteral("no title on slide %1").arg(slide)));
        }
        zel::test::writeScreenshot(m_window->grab(), QStringLiteral("finish-hero-%1.png").arg(language));
    }

    // Offline, the pill at the top covers nothing of the pages whose content starts at
    // the top centre.
    void theOfflinePillCoversNothing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fa") << "fa";
    }
    void theOfflinePillCoversNothing()
    {
        QFETCH(QString, language);
        runTask(appSettings().setLanguage(language));
        m_connectivity->setOnline(false);
        for (const QString &location : {QStringLiteral("/auth"), QStringLiteral("/premium"), QStringLiteral("/")}) {
            open(location);
            QWidget *page = m_window->findChild<RouterView *>()->currentPage();
            QVERIFY(AppShell::of(page)->offlineIndicator()->isVisible());
            zel::test::writeScreenshot(m_window->grab(),
                QStringLiteral("finish-offline-%1-%2.png")
                    .arg(QString(location).replace(QLatin1Char('/'), QLatin1Char('_')), language));
            checkUncovered(page, AppShell::of(page)->offlineIndicator(), location + QStringLiteral(" offline (") + language + u')');
        }
        m_connectivity->setOnline(true);
    }

    // Scrolled to its end, every page leaves its last controls clear of the floating
    // downloads button, in both languages (the button sits at the left in Persian).
    void theDownloadsButtonCoversNoControl_data() { addLanguageRows(); }
    void theDownloadsButtonCoversNoControl()
    {
        QFETCH(QString, language);
        runTask(appSettings().setLanguage(language));
        const QStringList screens{"/",          "/explore",  "/library",  "/library/continue-watching", "/settings",
                                  "/register",  "/login",    "/auth",     "/premium",                   "/album/al1",
                                  "/movie/mv1", "/series/sr1", "/artist/ar1", "/podcast/pc1"};
        for (const QString &location : screens) {
            open(location);
            QWidget *page = m_window->findChild<RouterView *>()->currentPage();
            QWidget *button = AppShell::of(page)->downloadsButton();
            QVERIFY(button->isVisible());
            for (QAbstractScrollArea *area : page->findChildren<QAbstractScrollArea *>())
                if (area->isVisibleTo(m_window))
                    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            settle();
            zel::test::writeScreenshot(m_window->grab(),
                QStringLiteral("finish-end-%1-%2.png")
                    .arg(QString(location).replace(QLatin1Char('/'), QLatin1Char('_')), language));
            checkUncovered(page, button, location + QStringLiteral(" at its end (") + language + u')', true);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Wherever the arrow keys bring a control into view, the floating downloads button is
    // not over it.
    void theDownloadsButtonCoversNoFocusedControl_data() { addLanguageRows(); }
    void theDownloadsButtonCoversNoFocusedControl()
    {
        QFETCH(QString, language);
        runTask(appSettings().setLanguage(language));
        for (const QString &location : {QStringLiteral("/"), QStringLiteral("/artist/ar1"), QStringLiteral("/album/al1"),
                                        QStringLiteral("/movie/mv1"), QStringLiteral("/explore")}) {
            open(location);
            QWidget *page = m_window->findChild<RouterView *>()->currentPage();
            QWidget *button = AppShell::of(page)->downloadsButton();
            QStringList covered;
            // Rails drop the cards they scroll away: held by guarded pointers.
            QList<QPointer<QWidget>> controls;
            for (QWidget *control : page->findChildren<QWidget *>())
                controls << control;
            for (const QPointer<QWidget> &control : std::as_const(controls)) {
                if (!control || !(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(m_window)
                    || !control->isEnabled())
                    continue;
                // As an arrow move brings it: focused, and scrolled into view.
                control->setFocus(Qt::OtherFocusReason);
                scrollIntoView(control);
                QCoreApplication::processEvents();
                if (shownUnderFloating(control, button))
                    covered << nameOf(control);
            }
            if (!covered.isEmpty())
                zel::test::writeScreenshot(m_window->grab(),
                    QStringLiteral("finish-covered-%1-%2.png")
                        .arg(QString(location).replace(QLatin1Char('/'), QLatin1Char('_')), language));
            QVERIFY2(covered.isEmpty(), qPrintable(location + QStringLiteral(": under the downloads button: ") + covered.join(u", ")));
        }
    }

    // A sort menu offers every order the list can take, each entry whole in the window.
    void sortMenusOfferEveryOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("orders");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s movies", language) << QString::fromLatin1(language) << "/explore?tab=movies" << 8;
            QTest::addRow("%s tracks", language) << QString::fromLatin1(language) << "/explore?tab=tracks" << 8;
            QTest::addRow("%s artists", language) << QString::fromLatin1(language) << "/explore?tab=artists" << 1;
        }
    }
    void sortMenusOfferEveryOrder()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        QFETCH(int, orders);
        runTask(appSettings().setLanguage(language));
        open(location);
        // The tab's orders come with its results, which the settled page shows.
        QVERIFY(!m_app->shown<GlassActivityIndicator>());
        auto *trigger = m_app->shown<QAbstractButton>(QStringLiteral("explore-sort-trigger"));
        QVERIFY(trigger);
        trigger->click();
        GlassMenu *menu = nullptr;
        QTRY_VERIFY((menu = m_app->shown<GlassMenu>()));
        settle();
        QList<QAbstractButton *> entries;
        bool whole = true;
        for (QAbstractButton *entry : menu->findChildren<QAbstractButton *>()) {
            if (!entry->isVisibleTo(m_window))
                continue;
            entries << entry;
            whole = whole && m_window->rect().contains(QRect(entry->mapTo(m_window, QPoint(0, 0)), entry->size()))
                && !cutByContainer(entry);
        }
        zel::test::writeScreenshot(m_window->grab(),
            QStringLiteral("finish-sort-%1.png")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
        const int offered = int(entries.size());
        QVERIFY(GlassOverlayHost::dismissTopIn(m_window));
        QTRY_VERIFY(!m_app->shown<GlassMenu>());
        QCOMPARE(offered, orders);
        QVERIFY2(whole, "a sort entry is cut");
    }

    // A sheet opened by keys: its first line keeps the sheet's padding from its top edge,
    // the focus arrives on a named control with its ring showing, and each button in it
    // shows a ring that hugs the face it paints, not the slot it was given.
    void sheetsKeepTheirMarginsAndRingsHugTheirButtons_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("signedIn");
        // No opener: the player's queue, which its own bar opens.
        const QList<std::tuple<const char *, const char *, const char *, bool>> sheets{
            {"filters", "/explore?tab=tracks", "explore-filters-button", false},
            {"new playlist", "/library", "library-new-playlist", false},
            {"pin", "/settings", "privacy-parental-pin", false},
            {"up next", "/", "", false},
            {"sign out", "/auth", "hub-sign-out", true},
        };
        for (const char *language : {"en", "fa"})
            for (const auto &[name, location, opener, signedIn] : sheets)
                QTest::addRow("%s %s", language, name) << QString::fromLatin1(language) << QString::fromLatin1(location)
                                                       << QString::fromLatin1(opener) << signedIn;
    }
    void sheetsKeepTheirMarginsAndRingsHugTheirButtons()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        QFETCH(QString, opener);
        QFETCH(bool, signedIn);
        runTask(appSettings().setLanguage(language));
        beSignedIn(signedIn);
        open(location);
        InputModality::instance().setKeyDriven(true);
        if (opener.isEmpty()) {
            UpNextSheet::show(currentPage(), demoPlayback());
        } else {
            QWidget *control = nullptr;
            QTRY_VERIFY((control = m_app->shown(opener)));
            control->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(control, Qt::Key_Return);
        }
        GlassSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = m_app->shown<GlassSheet>()));
        settle();
        const QString context = QString::fromLatin1(QTest::currentDataTag());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && sheet->isAncestorOf(focus), qPrintable(context + QStringLiteral(": the focus is not in the sheet")));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focus);
        QVERIFY2(face && !face->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(context + QStringLiteral(": the focus is on a control without a name: ") + nameOf(focus)));
        // A control with a ring shows it (a list row and a text field mark their focus
        // themselves).
        FocusFrameOverlay *focusRing = FocusFrameOverlay::of(focus);
        QVERIFY2(!focusRing || (focusRing->isVisible() && !focusRing->ringRect().isEmpty()),
                 qPrintable(context + QStringLiteral(": no ring shows the focus on ") + nameOf(focus)));
        const int top = sheet->surface()->mapTo(m_window, QPoint(0, 0)).y();
        int firstLine = m_window->height();
        for (GlassLabel *label : sheet->findChildren<GlassLabel *>())
            if (label->isVisibleTo(m_window))
                firstLine = std::min(firstLine, label->mapTo(m_window, QPoint(0, 0)).y());
        zel::test::writeScreenshot(m_window->grab(),
            QStringLiteral("finish-sheet-%1.png")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
        QVERIFY2(firstLine - top >= AppBottomSheetTokens::paddingStart - 4,
                 qPrintable(QStringLiteral("the first line is %1 px from the sheet's top").arg(firstLine - top)));
        InputModality::instance().setKeyDriven(true);
        for (AppButton *button : sheet->findChildren<AppButton *>()) {
            if (!button->isVisibleTo(m_window) || !button->isEnabled())
                continue;
            button->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            FocusFrameOverlay *overlay = FocusFrameOverlay::of(button);
            QVERIFY(overlay && overlay->isVisible());
            const int ringWidth = overlay->ringRect().width();
            const int face = qCeil(button->visualRect().width()) + 2 * FocusFrameTokens::outset;
            QVERIFY2(ringWidth <= face + 1, qPrintable(QStringLiteral("a %1 px ring around the %2 px face of ")
                                                           .arg(ringWidth)
                                                           .arg(button->visualRect().width())
                                                       + button->text()));
        }
        checkFocusRings(sheet->panel(), context);
        QVERIFY(GlassOverlayHost::dismissTopIn(m_window));
        QTRY_VERIFY(!m_app->shown<GlassSheet>());
    }

    // A sheet keeps its call to action whole in view, in the default window and in the
    // smallest the program allows: its body scrolls, its footer stays. The paywall
    // opened from the account page comes first.
    void sheetsShowTheirCallToAction_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("action");
        const QList<std::tuple<const char *, const char *, const char *, const char *>> sheets{
            {"paywall", "/auth", "hub-membership-card", "paywall-cta"},
            {"filters", "/explore?tab=movies", "explore-filters-button", "explore-filter-sheet-show"},
            {"new playlist", "/library", "library-new-playlist", PlaylistNameSheet::saveName},
            {"sign out", "/auth", "hub-sign-out", "logout-confirm"},
            {"delete account", "/settings", "account-delete-account", "delete-account-submit"},
        };
        // An empty size: the smallest window the program allows.
        const QList<std::pair<const char *, QSize>> sizes{{"1280x800", QSize(1280, 800)}, {"smallest", QSize()}};
        for (const char *language : {"en", "fa"})
            for (const auto &[sizeName, size] : sizes)
                for (const auto &[name, location, opener, action] : sheets)
                    QTest::addRow("%s %s %s", language, sizeName, name)
                        << QString::fromLatin1(language) << size << QString::fromLatin1(location)
                        << QString::fromLatin1(opener) << QString::fromLatin1(action);
    }
    void sheetsShowTheirCallToAction()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(QString, location);
        QFETCH(QString, opener);
        QFETCH(QString, action);
        runTask(appSettings().setLanguage(language));
        beSignedIn(true);
        const QSize original = m_window->size();
        QVERIFY2(!m_window->minimumSize().isEmpty(), "the window may shrink to nothing");
        const QSize shown = size.isValid() ? size : m_window->minimumSize();
        m_window->resize(shown);
        const auto restore = qScopeGuard([this, original] { m_window->resize(original); });
        open(location);
        QCOMPARE(m_window->size(), shown);
        QWidget *control = nullptr;
        QTRY_VERIFY((control = m_app->shown(opener)));
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_Return);
        GlassSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = m_app->shown<GlassSheet>()));
        settle();
        shoot(QStringLiteral("sheet-action"));
        const QString context = QString::fromLatin1(QTest::currentDataTag());
        QWidget *cta = nullptr;
        for (QWidget *candidate : sheet->findChildren<QWidget *>(action))
            if (candidate->isVisibleTo(m_window))
                cta = candidate;
        QVERIFY2(cta, qPrintable(context + QStringLiteral(": no call to action")));
        const QRect panel = FocusTree::windowRect(sheet->panel());
        const QRect button = FocusTree::windowRect(cta);
        QVERIFY2(panel.contains(button) && m_window->rect().contains(button) && !cutByContainer(cta),
                 qPrintable(context + QStringLiteral(": the call to action at %1,%2 %3x%4 lies outside the sheet at %5,%6 %7x%8")
                                          .arg(button.x()).arg(button.y()).arg(button.width()).arg(button.height())
                                          .arg(panel.x()).arg(panel.y()).arg(panel.width()).arg(panel.height())));
        QVERIFY(GlassOverlayHost::dismissTopIn(m_window));
        QTRY_VERIFY(!m_app->shown<GlassSheet>());
    }

    // The filter sheet offers every tag in the interface language: a Persian sheet names
    // moods, languages and genres in Persian.
    void filterChipsReadInTheLanguage_data() { addLanguageAndThemeRows(); }
    void filterChipsReadInTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(AppThemeMode, theme);
        runTask(appSettings().setLanguage(language));
        appSettings().setThemeMode(theme);
        open(QStringLiteral("/explore?tab=tracks"));
        QWidget *control = nullptr;
        QTRY_VERIFY((control = m_app->shown(QStringLiteral("explore-filters-button"))));
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_Return);
        GlassSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = m_app->shown<GlassSheet>()));
        QTRY_VERIFY(m_app->shown(QStringLiteral("explore-facet-language-english")));
        settle();
        shoot(QStringLiteral("filter-chips"));
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        int chips = 0;
        for (AppChip *chip : sheet->findChildren<AppChip *>()) {
            const QString name = chip->objectName();
            if (!chip->isVisibleTo(m_window)
                || !(name.startsWith(u"explore-facet-mood-") || name.startsWith(u"explore-facet-language-")
                     || name.startsWith(u"explore-facet-genre-")))
                continue;
            ++chips;
            if (language == QLatin1String("fa"))
                QVERIFY2(!latin.match(chip->text()).hasMatch(), qPrintable(name + QStringLiteral(" reads ") + chip->text()));
            else
                QVERIFY2(!chip->text().isEmpty() && chip->text().at(0).isUpper(), qPrintable(name + QStringLiteral(" reads ") + chip->text()));
        }
        QVERIFY(chips >= 9);
        checkPersianWording(sheet->panel(), QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(GlassOverlayHost::dismissTopIn(m_window));
        QTRY_VERIFY(!m_app->shown<GlassSheet>());
    }

    // Collapsed, the sidebar is one column of icons: the toggle, the destinations and the
    // account's link or avatar share one centre.
    void collapsedSidebarIconsShareOneColumn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("signedIn");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s guest", language) << QString::fromLatin1(language) << false;
            QTest::addRow("%s signed in", language) << QString::fromLatin1(language) << true;
        }
    }
    void collapsedSidebarIconsShareOneColumn()
    {
        QFETCH(QString, language);
        QFETCH(bool, signedIn);
        runTask(appSettings().setLanguage(language));
        beSignedIn(signedIn);
        open(QStringLiteral("/"));
        auto *sidebar = m_app->shown<GlassNavSidebar>();
        QVERIFY(sidebar && sidebar->toggle());
        if (sidebar->isExpanded())
            sidebar->toggle()->click();
        QTRY_VERIFY(!sidebar->showsLabels());
        QWidget *account = nullptr;
        QTRY_VERIFY((account = m_app->shown(signedIn ? QStringLiteral("sidebar-account-avatar") : QStringLiteral("sidebar-log-in"))));
        settle();
        const auto centre = [this](const QWidget *widget) {
            return widget->mapTo(m_window, QPoint(0, 0)).x() + widget->width() / 2.0;
        };
        const qreal column = centre(sidebar->toggle());
        QList<QWidget *> icons{sidebar->row(0), sidebar->row(1), sidebar->row(2), account};
        for (QWidget *icon : icons)
            QCOMPARE(centre(icon), column);
        zel::test::writeScreenshot(m_window->grab(),
            QStringLiteral("finish-collapsed-sidebar-%1.png")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
        sidebar->toggle()->click();
        QTRY_VERIFY(sidebar->showsLabels());
    }

    // A member's premium page shows "Manage" whole above the window's edge, and the page
    // from its top.
    void aMemberSeesThePremiumPageWhole_data() { addLanguageRows(); }
    void aMemberSeesThePremiumPageWhole()
    {
        QFETCH(QString, language);
        runTask(appSettings().setLanguage(language));
        beSignedIn(true);
        if (demoPremiumController().cta() != PremiumCta::manage)
            QVERIFY(runTask(demoPremiumController().startTrial()));
        open(QStringLiteral("/premium"));
        QCOMPARE(demoPremiumController().cta(), PremiumCta::manage);
        shoot(QStringLiteral("premium-member"));
        auto *manage = m_app->shown<AppButton>(QStringLiteral("paywall-cta"));
        QVERIFY(manage && m_window->rect().contains(FocusTree::windowRect(manage)));
        checkPage(QStringLiteral("/premium as a member (") + language + u')');
    }

    // The exit PIN of a restricted profile is explained in full.
    void aRestrictedProfileExplainsItsExitPin_data() { addLanguageRows(); }
    void aRestrictedProfileExplainsItsExitPin()
    {
        QFETCH(QString, language);
        runTask(appSettings().setLanguage(language));
        beSignedIn(true);
        open(QStringLiteral("/profiles/new"));
        QWidget *kids = m_app->shown(QStringLiteral("profile-level-kids"));
        QVERIFY(kids);
        kids->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(kids, Qt::Key_Return);
        QTRY_VERIFY(m_app->shown(QString::fromLatin1(ExitPinSection::setActionName)));
        settle();
        shoot(QStringLiteral("exit-pin"));
        checkPage(QStringLiteral("/profiles/new for kids (") + language + u')');
    }

    // However Home builds its content (first, or anew in another language), no frame
    // draws a rail over the hero.
    void homeNeverDrawsARailOverTheHero_data() { addLanguageRows(); }
    void homeNeverDrawsARailOverTheHero()
    {
        QFETCH(QString, language);
        runTask(appSettings().setLanguage(language == QLatin1String("en") ? QStringLiteral("fa") : QStringLiteral("en")));
        open(QStringLiteral("/"));
        RailOverHeroWatch watch;
        qApp->installEventFilter(&watch);
        runTask(appSettings().setLanguage(language));
        QTRY_VERIFY(watch.railPaints > 0);
        settle();
        qApp->removeEventFilter(&watch);
        QVERIFY2(watch.faults.isEmpty(), qPrintable(QStringLiteral("drawn over the hero: ") + watch.faults.join(u", ")));
    }

    // Discover keeps the side margins of the width it shows at, on its first visit and back
    // from a search by Escape: each section heading stands that padding in from both edges.
    void discoverKeepsItsMargins_data() { addLanguageRows(); }
    void discoverKeepsItsMargins()
    {
        QFETCH(QString, language);
        runTask(appSettings().setLanguage(language));
        const auto expectMargins = [this](const QString &when) {
            QWidget *discover = m_app->shown(QStringLiteral("explore-landing-body"));
            QVERIFY(discover);
            const int padding = qRound(CardMetrics::horizontalPaddingFor(currentPage()->width()));
            int headings = 0;
            for (GlassSectionHeader *heading : discover->findChildren<GlassSectionHeader *>()) {
                if (!heading->isVisibleTo(m_window))
                    continue;
                ++headings;
                const QRect rect(heading->mapTo(discover, QPoint(0, 0)), heading->size());
                const int start = rect.left();
                const int end = discover->width() - 1 - rect.right();
                QVERIFY2(start == padding && end == padding,
                         qPrintable(QStringLiteral("%1: a heading %2 px and %3 px from the edges of a page %4 px wide")
                                        .arg(when).arg(start).arg(end).arg(currentPage()->width())));
            }
            QVERIFY2(headings > 0, qPrintable(when + QStringLiteral(": no section heading")));
        };
        open(QStringLiteral("/"));
        open(QStringLiteral("/explore"));
        expectMargins(QStringLiteral("on arrival"));
        if (QTest::currentTestFailed())
            return;
        auto *search = m_app->shown<QLineEdit>(QStringLiteral("explore:search"));
        QVERIFY(search);
        search->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(search, QStringLiteral("neon"));
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_VERIFY(appRouter().location() != QLatin1String("/explore"));
        settle();
        for (int presses = 0; presses < 3 && appRouter().location() != QLatin1String("/explore"); ++presses) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window, Qt::Key_Escape);
            settle();
        }
        QCOMPARE(appRouter().location(), QStringLiteral("/explore"));
        shoot(QStringLiteral("discover-after-search"));
        expectMargins(QStringLiteral("back from a search"));
    }

    // A section's lines start where its heading starts: the artist's track count under
    // "Popular tracks".
    void sectionLinesStartUnderTheirHeading_data() { addLanguageRows(); }
    void sectionLinesStartUnderTheirHeading()
    {
        QFETCH(QString, language);
        runTask(appSettings().setLanguage(language));
        // A page built in this language.
        open(QStringLiteral("/"));
        open(QStringLiteral("/artist/ar1"));
        shoot(QStringLiteral("artist-sections"));
        QWidget *page = currentPage();
        GlassLabel *heading = nullptr;
        for (GlassLabel *label : page->findChildren<GlassLabel *>())
            if (label->isVisibleTo(m_window) && label->text() == appLocalizations().detailPopularTracks)
                heading = label;
        QWidget *meta = nullptr;
        for (QWidget *line : page->findChildren<QWidget *>(QStringLiteral("detail-meta-line"))) {
            bool inHero = false;
            for (QWidget *w = line; w && !inHero; w = w->parentWidget())
                inHero = qobject_cast<DetailHero *>(w);
            if (line->isVisibleTo(m_window) && !inHero)
                meta = line->findChild<GlassLabel *>();
        }
        QVERIFY(heading && meta);
        const bool rtl = language == QLatin1String("fa");
        const auto start = [rtl](QWidget *widget) {
            const QRect rect = FocusTree::windowRect(widget);
            return rtl ? rect.right() : rect.left();
        };
        QVERIFY2(std::abs(start(meta) - start(heading)) <= 2,
                 qPrintable(QStringLiteral("the track count starts at %1, its heading at %2").arg(start(meta)).arg(start(heading))));
    }

    // Back sits at the top of a title page and leaves with it: however far the page is
    // scrolled, no heading, text or control of the page passes under it.
    void backCoversNothingOnATitlePage_data() { addLanguageThemeAndSizeRows(); }
    void backCoversNothingOnATitlePage()
    {
        const auto restore = takeLanguageThemeAndSize();
        for (const char *location : {"/track/sg2", "/album/al1", "/movie/mv1", "/series/sr1", "/artist/ar1", "/podcast/pc1"}) {
            open(QString::fromLatin1(location));
            QWidget *page = currentPage();
            QWidget *back = page->findChild<QWidget *>(QStringLiteral("detail-back"));
            auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("detail-scroll"));
            QVERIFY(back && scroll);
            QScrollBar *bar = scroll->verticalScrollBar();
            // The hero's own words fade out under it as the hero collapses; what follows
            // the hero must never pass under it.
            const auto inHero = [](const QWidget *widget) {
                for (const QWidget *w = widget; w; w = w->parentWidget())
                    if (qobject_cast<const DetailHero *>(w))
                        return true;
                return false;
            };
            // Steps of half its height: nothing taller than that slips past it unseen.
            const int step = std::max(1, back->height() / 2);
            for (int offset = 0;; offset = std::min(offset + step, bar->maximum())) {
                bar->setValue(offset);
                const QString context = QStringLiteral("%1 scrolled %2 (%3)").arg(QString::fromLatin1(location)).arg(offset)
                                            .arg(QString::fromLatin1(QTest::currentDataTag()));
                for (QWidget *widget : page->findChildren<QWidget *>()) {
                    const bool shown = (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<GlassLabel *>(widget)
                        || qobject_cast<GlassGlyphView *>(widget);
                    if (!shown || widget == back || back->isAncestorOf(widget) || widget->isAncestorOf(back) || inHero(widget)
                        || !widget->isVisibleTo(m_window) || !back->isVisibleTo(m_window) || back->visibleRegion().isEmpty())
                        continue;
                    if (shownUnderFloating(widget, back)) {
                        shoot(QStringLiteral("under-back"));
                        QFAIL(qPrintable(context + QStringLiteral(": Back covers ") + nameOf(widget)));
                    }
                }
                if (offset == bar->maximum())
                    break;
            }
            bar->setValue(0);
        }
    }

    // A card that its rail shows only in part shows no piece of its title: a letter or two
    // at the edge of a rail read as a word of their own.
    void aCardCutByItsRailShowsNoPieceOfItsTitle_data() { addLanguageThemeAndSizeRows(); }
    void aCardCutByItsRailShowsNoPieceOfItsTitle()
    {
        const auto restore = takeLanguageThemeAndSize();
        int cut = 0;
        for (const char *location : {"/explore", "/", "/album/al1"}) {
            open(QString::fromLatin1(location));
            // Each rail that scrolls is moved half a card from its start, as a wheel or a
            // drag leaves it, so that a card stands cut at one of its edges whatever the
            // window's width. From its start: a page kept from an earlier row keeps its
            // rails where that row left them, and nudges added up can reach a rail's end,
            // where its cards stand whole.
            for (HorizontalMediaRail *rail : currentPage()->findChildren<HorizontalMediaRail *>()) {
                QScrollBar *bar = rail->horizontalScrollBar();
                const QList<GlassMediaCard *> cards = rail->findChildren<GlassMediaCard *>();
                if (rail->isVisibleTo(m_window) && bar->maximum() > 0 && !cards.isEmpty())
                    bar->setValue(bar->minimum() + cards.first()->width() / 2);
            }
            settle();
            shoot(QStringLiteral("rails") + QString::fromLatin1(location).replace(QLatin1Char('/'), QLatin1Char('_')));
            for (HorizontalMediaRail *rail : currentPage()->findChildren<HorizontalMediaRail *>()) {
                if (!rail->isVisibleTo(m_window))
                    continue;
                for (GlassMediaCard *card : rail->findChildren<GlassMediaCard *>()) {
                    if (!card->isVisibleTo(m_window))
                        continue;
                    // The part of the card the rail shows, below its artwork.
                    const QRect seen = QRect(card->mapTo(rail->viewport(), QPoint(0, 0)), card->size()) & rail->viewport()->rect();
                    const int artwork = qCeil(GlassMediaCard::artworkHeightFor(card->item().shape(), card->width()));
                    if (seen.isEmpty() || seen.width() == card->width())
                        continue;
                    ++cut;
                    const QRect texts = QRect(rail->viewport()->mapTo(m_window, seen.topLeft()), seen.size())
                                            .adjusted(0, artwork, 0, 0) & m_window->rect();
                    if (!texts.isEmpty() && inksIn(card, texts)) {
                        shoot(QStringLiteral("cut-card"));
                        QFAIL(qPrintable(QStringLiteral("%1 (%2): a piece of \"%3\" shows at the edge of %4")
                                             .arg(QString::fromLatin1(location), QString::fromLatin1(QTest::currentDataTag()),
                                                  card->item().title(), nameOf(rail))));
                    }
                }
            }
        }
        // The pages have rails longer than the window: the check saw cut cards.
        QVERIFY(cut > 0);
    }

    // A card that every container around it shows whole shows its title: only a card
    // cut at a side keeps its texts back.
    void wholeCardsShowTheirTitles_data() { addLanguageAndThemeRows(); }
    void wholeCardsShowTheirTitles()
    {
        takeLanguageAndTheme();
        int whole = 0;
        for (const char *location : {"/explore?tab=series", "/explore?tab=movies", "/", "/album/al1"}) {
            open(QString::fromLatin1(location));
            shoot(QStringLiteral("whole-cards") + QString::fromLatin1(location).replace(QLatin1Char('/'), QLatin1Char('_')));
            for (GlassMediaCard *card : currentPage()->findChildren<GlassMediaCard *>()) {
                if (!card->isVisibleTo(m_window))
                    continue;
                QRect seen = card->rect();
                for (const QWidget *w = card; !w->isWindow() && w->parentWidget(); w = w->parentWidget())
                    seen &= QRect(card->mapFrom(w->parentWidget(), QPoint(0, 0)), w->parentWidget()->size());
                // A grid lays its cards inside itself: one past its edge counts as cut.
                if (auto *grid = qobject_cast<MediaCardGrid *>(card->parentWidget()))
                    QVERIFY2(grid->rect().contains(card->geometry()),
                             qPrintable(QStringLiteral("%1 (%2): \"%3\" runs past its grid")
                                            .arg(QString::fromLatin1(location), QString::fromLatin1(QTest::currentDataTag()),
                                                 card->item().title())));
                if (seen != card->rect())
                    continue;
                ++whole;
                const int artwork = qCeil(GlassMediaCard::artworkHeightFor(card->item().shape(), card->width()));
                const QRect texts = QRect(card->mapTo(m_window, QPoint(0, 0)), card->size()).adjusted(0, artwork, 0, 0);
                QVERIFY2(inksIn(card, texts), qPrintable(QStringLiteral("%1 (%2): \"%3\" shows no title at %4,%5")
                                                             .arg(QString::fromLatin1(location), QString::fromLatin1(QTest::currentDataTag()),
                                                                  card->item().title())
                                                             .arg(texts.x())
                                                             .arg(texts.y())));
            }
        }
        QVERIFY(whole > 0);
    }

    // The next and previous episode cards and the countdown to the next episode lie over
    // the film: their words keep 4.5:1 on the drawn pixels over the brightest and the
    // darkest picture, with the episode's own artwork near white, and their labels fit.
    void episodeCardsReadOverAnyPicture_data() { addLanguageAndThemeRows(); }
    void episodeCardsReadOverAnyPicture()
    {
        takeLanguageAndTheme();
        open(QStringLiteral("/"));
        // The sample series' first episode, with artwork of its own that is near white.
        const SeriesDetail &sample = *demoSeriesDetails().constFind(QStringLiteral("sr1"));
        QJsonObject brightJson = sample.seasons().first().episodes().first().toJson();
        const QString artworkUrl = QStringLiteral("https://art.zelvanta.example/media-file/bright?w=640");
        brightJson.insert(QStringLiteral("artworkUrl"), artworkUrl);
        const Episode bright = Episode::fromJson(brightJson);
        const EpisodeLocation next{SeriesDetail(sample.seriesId(), {Season(1, {bright})}), 0, 0};
        QTemporaryDir artworkDir;
        ArtworkImageCache artwork(artworkDir.path());
        setAppArtworkCache(&artwork);
        const auto ownCacheGone = qScopeGuard([] { setAppArtworkCache(nullptr); });
        const qreal ratio = m_window->devicePixelRatioF();
        for (const QSize art : {QSize(EpisodeNavMiniCardTokens::sideWidth, EpisodeNavMiniCardTokens::sideArtHeight),
                                EpisodeNavMiniCardTokens::chipArt}) {
            const QSize decoded = *artworkDecodeSize(QSizeF(art), ratio);
            QImage nearWhite(decoded, QImage::Format_ARGB32_Premultiplied);
            nearWhite.fill(QColor(250, 250, 248));
            artwork.remember(artworkUrlForSize(artworkUrl, art.width(), ratio), decoded, nearWhite);
        }
        for (const QColor picture : {QColor(Qt::white), QColor(255, 230, 80), QColor(Qt::black)}) {
            auto *film = new QWidget(m_window);
            const auto gone = qScopeGuard([film] { delete film; });
            film->setAutoFillBackground(true);
            QPalette palette = film->palette();
            palette.setColor(QPalette::Window, picture);
            film->setPalette(palette);
            film->setGeometry(m_window->rect());
            auto *side = new EpisodeNavMiniCard(next, true, [] {}, false, film);
            auto *chip = new EpisodeNavMiniCard(next, true, [] {}, true, film);
            auto *countdown = new AutoAdvanceOverlay([] {}, [] {}, film);
            countdown->setCountdown(7, playerEpisodeLabelFor(bright));
            for (QWidget *card : std::initializer_list<QWidget *>{side, chip, countdown})
                card->resize(card->sizeHint().boundedTo(QSize(AutoAdvanceOverlayTokens::maxWidth, m_window->height())));
            side->move(40, 40);
            chip->move(40, 40 + side->height() + 40);
            countdown->move(40 + side->width() + 40, 40);
            film->show();
            film->raise();
            QCoreApplication::processEvents();
            // The fixture holds: the cards show the near-white artwork.
            for (const ArtworkImage *image : film->findChildren<ArtworkImage *>())
                QCOMPARE(image->state(), ArtworkImage::State::loaded);
            shoot(QStringLiteral("episode-cards-%1").arg(picture.name().mid(1)));
            const QImage shown = m_window->grab().toImage();
            for (QWidget *card : std::initializer_list<QWidget *>{side, chip, countdown}) {
                const QString context = QStringLiteral("%1 over %2 (%3)")
                                            .arg(card == side    ? QStringLiteral("side card")
                                                 : card == chip  ? QStringLiteral("chip")
                                                                 : QStringLiteral("countdown"),
                                                 picture.name(), QString::fromLatin1(QTest::currentDataTag()));
                for (GlassLabel *label : card->findChildren<GlassLabel *>()) {
                    const QRect box(label->mapTo(m_window, QPoint(0, 0)), label->size());
                    const InkMeasure ink = measureInk(shown, QRegion(box));
                    QVERIFY2(!ink.textured && ink.inkPixels > 0 && ink.ratio >= 4.5,
                             qPrintable(context + QStringLiteral(": \"%1\" at %2:1").arg(label->text()).arg(ink.ratio, 0, 'f', 2)));
                    QVERIFY2(!label->hasHeightForWidth() || label->height() >= label->heightForWidth(label->width()),
                             qPrintable(context + QStringLiteral(": text cut in ") + label->text()));
                    QVERIFY2(!cutByContainer(label), qPrintable(context + QStringLiteral(": label cut: ") + label->text()));
                }
                // What a card cannot show of a long title, its tooltip and its name read.
                if (auto *mini = qobject_cast<EpisodeNavMiniCard *>(card))
                    QVERIFY2(mini->toolTip() == mini->semanticsLabel(), qPrintable(context + QStringLiteral(": no full title")));
            }
        }
    }

    // A title page opened anew starts at its top with the focus on Play, wherever the
    // user had walked to on an earlier visit; going back to it keeps its place.
    void aTitlePageVisitedAnewOpensAtItsTop_data() { addLanguageAndThemeRows(); }
    void aTitlePageVisitedAnewOpensAtItsTop()
    {
        takeLanguageAndTheme();
        InputModality::instance().setKeyDriven(true);
        const QString title = QStringLiteral("/track/sg2");
        const auto scroll = [this] { return currentPage()->findChild<QScrollArea *>(QStringLiteral("detail-scroll"))->verticalScrollBar(); };
        const auto play = [this]() -> QWidget * { return currentPage()->findChild<DetailActionBar *>()->playButton(); };
        // Down, as a user walks, until the page has scrolled to something below.
        const auto walkDown = [&] {
            QTRY_COMPARE(QApplication::focusWidget(), play());
            for (int press = 0; press < 12 && scroll()->value() == 0; ++press) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                settle();
            }
            QVERIFY2(scroll()->value() > 0, "the walk stayed at the top");
        };
        open(QStringLiteral("/library"));
        open(title);
        walkDown();
        if (QTest::currentTestFailed())
            return;
        appHistory().back();
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/library"));
        settle();
        open(title);
        shoot(QStringLiteral("visited-anew"));
        QCOMPARE(scroll()->value(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), play());
        QCOMPARE(scroll()->value(), 0);
        // Back from the next page returns to where the user was.
        walkDown();
        if (QTest::currentTestFailed())
            return;
        const int left = scroll()->value();
        open(QStringLiteral("/album/al1"));
        appHistory().back();
        QTRY_COMPARE(appRouter().location(), title);
        settle();
        // It returns to the section the focus was in, which brings the page down to it.
        QTRY_VERIFY2(scroll()->value() > 0, qPrintable(QStringLiteral("left at %1, back at the top").arg(left)));
    }

    // Every download control answers its press at once with a notice, whatever follows.
    void aDownloadPressIsAnsweredAtOnce_data() { addLanguageAndThemeRows(); }
    void aDownloadPressIsAnsweredAtOnce()
    {
        takeLanguageAndTheme();
        beSignedIn(true);
        InputModality::instance().setKeyDriven(true);
        // The download controls, by what they say: "Download …", "Quick download …" or
        // "Downloads coming soon".
        const QRegularExpression download(appLocalizations().isPersian() ? QStringLiteral("^دانلود")
                                                                             : QStringLiteral("^(Quick d|D)ownload"));
        int pressed = 0;
        for (const char *location : {"/explore?q=Tehran", "/track/sg2", "/album/al1", "/movie/mv1", "/series/sr1", "/podcast/pc1"}) {
            appRouter().go(QString::fromLatin1(location));
            settle();
            for (AppIconButton *control : currentPage()->findChildren<AppIconButton *>()) {
                QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
                if (!face || !download.match(face->text(QAccessible::Name)).hasMatch() || !control->isVisibleTo(m_window)
                    || !control->isEnabled())
                    continue;
                if (GlassToast *earlier = GlassToast::current(m_window))
                    earlier->dismiss();
                QTRY_VERIFY(!GlassToast::current(m_window));
                const QString context = QStringLiteral("%1 (%2): %3").arg(QString::fromLatin1(location),
                                                                          QString::fromLatin1(QTest::currentDataTag()),
                                                                          face->text(QAccessible::Name));
                control->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(control, Qt::Key_Return);
                ++pressed;
                QTRY_VERIFY2(GlassToast::current(m_window), qPrintable(context + QStringLiteral(": no notice")));
                QVERIFY2(!GlassToast::current(m_window)->message().isEmpty(), qPrintable(context));
                shoot(QStringLiteral("download-pressed"));
                // The press may have led elsewhere (sign in, premium): the page is read again.
                if (appRouter().location() != QString::fromLatin1(location))
                    break;
            }
        }
        QVERIFY(pressed > 0);
        if (GlassToast *last = GlassToast::current(m_window))
            last->dismiss();
    }
};

QTEST_MAIN(ScreenFinishTest)
#include "tst_screen_finish.moc"

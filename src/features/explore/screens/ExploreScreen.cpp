/*
 * Lays out the explore page for one filter and redraws it when its data or the settings change.
 * The constructor builds the lasting parts (search field, suggestions, scroll area, results
 * controller), hydrates the results and calls rebuild(), which replaces the tab row, the toolbar
 * and the scrolled body. The filter is set once in the constructor, so later redraws differ only
 * through the controllers, the settings, the session and the width. Clicks and searches go either
 * to the results controller, which asks for a new location through a callback, or straight to
 * navigate().
 */
#include "ExploreScreen.h"

#include "core/focus/DpadInitialFocus.h"
#include "core/focus/FocusHandover.h"
#include "core/focus/FocusTree.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/navigation/ScrollMemory.h"
#include "core/settings/SettingsService.h"
#include "core/theme/CardMetrics.h"
#include "core/widgets/media/CardPreview.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/MediaCardGrid.h"
#include "core/widgets/pages/ExplorePager.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/states/StateViews.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/details/controllers/CardDownloadAction.h"
#include "features/details/controllers/MediaPlayActions.h"
#include "features/explore/controllers/ExploreController.h"
#include "features/explore/controllers/ExploreResultsController.h"
#include "features/explore/controllers/SuggestController.h"
#include "features/explore/data/ExploreRepository.h"
#include "features/explore/data/SearchFacetsRepository.h"
#include "features/explore/data/SearchResultsRepository.h"
#include "features/explore/data/SuggestRepository.h"
#include "features/explore/data/SuggestResultCache.h"
#include "features/explore/widgets/ArtistAvatarGrid.h"
#include "features/explore/widgets/ContentRail.h"
#include "features/explore/widgets/ExploreDiscoveryView.h"
#include "features/explore/widgets/ExploreErrorView.h"
#include "features/explore/widgets/ExploreFacetBar.h"
#include "features/explore/widgets/ExploreFilterSheet.h"
#include "features/explore/widgets/ExploreFilterSortBar.h"
#include "features/explore/widgets/ExploreRowList.h"
#include "features/explore/widgets/ExploreSongRow.h"
#include "features/explore/widgets/ExploreTabRow.h"
#include "features/explore/widgets/SuggestOverlayHost.h"
#include "features/explore/widgets/YouResultsSections.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/controls/GlassTextField.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/router/Router.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zel {

namespace {

// Chooses the card shape of the result grid. A tab missing from the table falls back to the movie
// shape: "albums" gives the album shape, while "you" would give the movie one.
MediaShape exploreShapeForTab(const QString &tab)
{
    static const QHash<QString, MediaKind> kinds{
        {QStringLiteral("tracks"), MediaKind::song},     {QStringLiteral("albums"), MediaKind::album},
        {QStringLiteral("movies"), MediaKind::movie},    {QStringLiteral("series"), MediaKind::series},
        {QStringLiteral("artists"), MediaKind::artist},  {QStringLiteral("podcasts"), MediaKind::podcast}};
    return shape(kinds.value(tab, MediaKind::movie));
}

// Replaces the widget held by a one-item layout; the old one may be running the
// handler that got here, so it goes with the next event-loop turn.
void exploreSwap(QVBoxLayout *slot, QWidget *&held, QWidget *next)
{
    if (held) {
        slot->removeWidget(held);
        // Deletion waits for the event loop, so the old widget is hidden at once to keep it from
        // showing beside its replacement.
        held->hide();
        held->deleteLater();
    }
    // The pointer is taken by reference, so this updates the caller's member and the next swap
    // finds the widget to remove.
    held = next;
    slot->addWidget(next);
}

// The spinner a body shows while its first answer is on its way.
QWidget *exploreLoadingView(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("explore-loading"));
    auto *column = new QVBoxLayout(box);
    column->addWidget(new GlassActivityIndicator(GlassActivityIndicatorTokens::defaultRadius, box), 0, Qt::AlignCenter);
    return box;
}

// The line under the header while the body is scrolled away from its top.
class ExploreScrollEdge final : public QWidget {
public:
    explicit ExploreScrollEdge(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("explore-scroll-edge"));
        setFixedHeight(ExploreScreenTokens::scrollEdgeHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setShown(bool shown)
    {
        // Only the paint depends on this flag. The strip keeps its fixed height in both states, so
        // the body below does not shift when scrolling starts.
        m_shown = shown;
        update();
    }
    bool isShown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_shown)
            return;
        QPainter painter(this);
        // The colour is read from the theme at each paint and not stored, so a repaint picks up
        // the theme then in force.
        painter.fillRect(rect(), GlassTheme::withAlpha(GlassTheme::of(this).onSurface, ExploreScreenTokens::scrollEdgeAlpha));
    }

private:
    bool m_shown = false;
};

}

// The order matters: rebuild() uses both slots, the scroll area and m_results, so all of them
// exist before any signal that leads to it is connected.
ExploreScreen::ExploreScreen(const ExploreResultsFilter &filter, QWidget *parent) : QWidget(parent), m_filter(filter)
{
    setObjectName(QStringLiteral("explore"));
    const AppLocalizations &l10n = appLocalizations();
    new PageTitle(this, isLanding() ? QString(l10n.exploreTitle) : ExploreTabRow::label(filter.tab));
    // The header and the toolbar keep the padding of a 1024 wide page at every width. The bodies
    // that use this padding compute it from pageWidth() instead.
    const int h = qRound(CardMetrics::horizontalPaddingFor(1024));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(h, ExploreScreenTokens::headerTop, h, 0);
    headerColumn->setSpacing(ExploreScreenTokens::gap);
    auto *heading = new GlassLabel(l10n.exploreTitle, ExploreScreenTokens::headingSize, QFont::Bold, header);
    heading->setObjectName(QStringLiteral("explore:heading"));
    headerColumn->addWidget(heading);
    m_search = new GlassTextField(l10n.exploreSearchHint, header);
    m_search->setObjectName(QStringLiteral("explore:search"));
    m_search->setFixedHeight(ExploreScreenTokens::searchHeight);
    // The text is set before textChanged is connected below, so filling the field from the
    // location does not count as typing and asks for no suggestions.
    m_search->setText(filter.q);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { submitSearch(m_search->text()); });
    m_suggest = new SuggestController(appSuggestCache(), this);
    connect(m_search, &QLineEdit::textChanged, m_suggest, &SuggestController::onQueryChanged);
    // A title chosen from the suggestions is searched on the tab that lists its kind.
    m_suggestHost = new SuggestOverlayHost(
        *m_suggest, m_search,
        [this](const SuggestItem &item) { submitSearch(item.title, ExploreResultsController::tabOf(item)); }, header);
    headerColumn->addWidget(m_suggestHost);
    m_tabSlot = new QVBoxLayout;
    m_tabSlot->setContentsMargins(0, 0, 0, 0);
    headerColumn->addLayout(m_tabSlot);
    layout->addWidget(header);
    m_toolbarSlot = new QVBoxLayout;
    m_toolbarSlot->setContentsMargins(h, 0, h, 0);
    layout->addLayout(m_toolbarSlot);
    layout->addSpacing(ExploreScreenTokens::gap);
    m_scrollEdge = new ExploreScrollEdge(this);
    layout->addWidget(m_scrollEdge);

    m_scroll = pageScrollArea(QStringLiteral("explore-body"), this);
    layout->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int offset) { setScrolled(offset > 0); });
    // The key is worked out once, here. That is enough because the filter it is made from does not
    // change during the life of the page.
    new ScrollMemory(m_scroll, scrollStorageKey());

    // The controller's callback holds a guarded pointer, so a navigation requested after the page
    // is gone does nothing.
    QPointer<ExploreScreen> self(this);
    m_results = new ExploreResultsController(
        [self](const QString &location, bool replace) {
            if (self)
                self->navigate(location, replace);
        },
        searchResultsRepositoryOrBuiltIn(), {}, this);
    // Connected before hydrate() below, so a change announced while hydrating already reaches
    // rebuild().
    connect(m_results, &ChangeNotifier::changed, this, &ExploreScreen::rebuild);
    connect(&appSettings(), &ChangeNotifier::changed, this, &ExploreScreen::rebuild);
    // The counterpart of noteForNextPage() in navigate(): the page being left notes where the
    // focus was, and the new page takes it up here before its first build.
    FocusHandover::takeForPage(this);
    m_results->hydrate(m_filter);
    // Draws the first body whether or not hydrate() announced a change; until then the slots and
    // the scroll area may still be empty.
    rebuild();
    DpadInitialFocus::attach(this);
}

// The controllers are children of the page and are deleted by QObject after this body has run.
// They are disposed of here, while the page's members still exist; m_landing is null if no landing
// was ever built.
ExploreScreen::~ExploreScreen()
{
    m_suggest->dispose();
    m_results->dispose();
    if (m_landing)
        m_landing->dispose();
}

// A query of spaces counts as none. An explicit tab without a query is not the landing but that
// tab's results.
bool ExploreScreen::isLanding() const { return !m_filter.tabExplicit && m_filter.q.trimmed().isEmpty(); }

bool ExploreScreen::isYouSearch() const
{
    // Without a query the "you" tab is not a search and goes through buildResults() like the other
    // tabs.
    return m_filter.tab == QLatin1String("you") && !m_filter.q.trimmed().isEmpty();
}

// A page not laid out yet can have no width; the desktop width stands in so that card sizes and
// paddings can still be computed.
qreal ExploreScreen::pageWidth() const { return width() > 0 ? width() : CardMetrics::kDesktopWidth; }

void ExploreScreen::resizeEvent(QResizeEvent *event)
{
    // Resizing within one band keeps the body, which spares a rebuild at each step of a window
    // drag. The m_body test skips resizes that arrive before the first build.
    QWidget::resizeEvent(event);
    // Built before the page had its width (a page made while hidden), or for a width
    // of another band, the body is built again for the one it shows at.
    if (m_body && CardMetrics(pageWidth()).band() != m_bodyBand)
        rebuild();
}

// Each kind of body gets its own key. Page 2 of the albums tab gives "explore-results-albums-p2";
// the query enters only the key of the grouped search.
QString ExploreScreen::scrollStorageKey() const
{
    if (isLanding())
        return QStringLiteral("explore-landing");
    if (isYouSearch())
        return QStringLiteral("explore-you-search-") + m_filter.q.trimmed();
    return QStringLiteral("explore-results-%1-p%2").arg(m_filter.tab).arg(m_filter.page);
}

void ExploreScreen::setScrolled(bool scrolled)
{
    // The scroll bar reports every step, but the line needs a repaint only when the offset leaves
    // zero or returns to it.
    if (scrolled == m_scrolled)
        return;
    m_scrolled = scrolled;
    // The cast holds because the constructor assigns m_scrollEdge once, from an ExploreScrollEdge.
    // The member is a plain QWidget since that class is local to this source file.
    static_cast<ExploreScrollEdge *>(m_scrollEdge)->setShown(scrolled);
}

QWidget *ExploreScreen::buildTabRow(QWidget *parent)
{
    // The filter carries a tab even on the landing, so "discover" is passed in its place;
    // selectTab() turns that name back into "/explore".
    const bool landing = isLanding();
    return new ExploreTabRow(landing ? QStringLiteral("discover") : m_filter.tab,
                             appAuthRepository().currentSession().has_value(), !landing,
                             [this](const QString &tab) { selectTab(tab); }, parent);
}

// Builds the tab row, the toolbar and the body anew from the current state. The search field, the
// suggestions, the controllers and the scroll area stay, so text being typed survives a redraw.
// Each builder must therefore work from members alone and expect to run many times.
void ExploreScreen::rebuild()
{
    // New results redraw the tabs, the toolbar and the body: the focus stays on its control.
    const FocusHandover keepFocus(this);
    exploreSwap(m_tabSlot, m_tabRow, buildTabRow(this));
    exploreSwap(m_toolbarSlot, m_toolbar, buildToolbar(this));
    // Every kind of body sits on a page that paints the glass background itself: being
    // opaque, it scrolls by moving the pixels already on screen and painting only the
    // strip that comes into view. The scroll area takes the page below.
    auto *page = new GlassScaffold;
    // The landing is tested first and the grouped search second; whatever is left is a tab's
    // results. The body is made as a child of the new page, which is not in the scroll area yet.
    QWidget *next = isLanding() ? buildLanding(page) : isYouSearch() ? buildYouSearch(page) : buildResults(page);
    // takeWidget() hands ownership back, so the old page must be deleted here. That is deferred,
    // because the click that led to this rebuild may come from a widget inside it. On the first
    // build there is no old page.
    QWidget *old = m_scroll->takeWidget();
    if (old) {
        old->hide();
        old->deleteLater();
    }
    // Points at the body inside the page, not at the page itself. It is replaced in the same pass
    // that schedules the old page for deletion, so it does not outlive its widget.
    m_body = next;
    // Records the band of the same width the builders have just used, which resizeEvent() compares
    // with the new one.
    m_bodyBand = CardMetrics(pageWidth()).band();
    auto *frame = new QVBoxLayout(page);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(next);
    setScrollContent(m_scroll, page);
}

QWidget *ExploreScreen::buildToolbar(QWidget *parent)
{
    // The three flags by case: the landing shows nothing, "tracks" shows filters, sort and layout,
    // "artists" shows sort and layout, "you" without a query shows only the layout switch, and
    // "you" with a query shows nothing.
    const bool landing = isLanding();
    const bool showFacets = !landing && QStringList{QStringLiteral("tracks"), QStringLiteral("albums"),
                                                    QStringLiteral("movies"), QStringLiteral("series")}
                                            .contains(m_filter.tab);
    const bool showSort = !landing && m_filter.tab != QLatin1String("you");
    const bool showLayout = !landing && !isYouSearch();
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("explore-toolbar-box"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An empty box is returned rather than null, because exploreSwap() adds whatever it gets to
    // the slot.
    if (!showFacets && !showSort && !showLayout)
        return box;
    column->addSpacing(ExploreScreenTokens::toolbarTop);
    const QString tab = m_filter.tab;
    ExploreFilterSortBar::Options bar;
    bar.filtersShown = showFacets;
    bar.activeFacetCount = m_filter.activeFacetCount();
    bar.onFilters = [this] { openFilterSheet(this); };
    bar.sortShown = showSort;
    bar.offeredSorts = m_results->availableSorts();
    // A filter without a sort is shown as "relevance"; the filter itself is left as it is.
    bar.currentSort = m_filter.sort.value_or(QStringLiteral("relevance"));
    bar.onSort = [this](const QString &sort) { m_results->selectSort(sort); };
    if (showLayout) {
        bar.layout = appSettings().exploreLayoutFor(tab);
        // The layout is stored per tab, and the callback redraws nothing itself: the page follows
        // the changed signal of the settings. The tab is captured by value, so the callback does
        // not need the page.
        bar.onLayout = [tab](ExploreLayout layout) { appSettings().setExploreLayout(tab, layout); };
    }
    column->addWidget(new ExploreFilterSortBar(std::move(bar), box));
    if (showFacets) {
        // The gap is added only when a facet is active, while the bar below is added either way.
        if (m_filter.activeFacetCount() > 0)
            column->addSpacing(ExploreScreenTokens::facetBarTop);
        column->addWidget(new ExploreFacetBar(
            m_filter, [this](const ExploreResultsFilter &next) { m_results->applyFacets(next); },
            [this] { openFilterSheet(this); }, box));
    }
    return box;
}

// Static, with a guarded pointer taken by value, because the page can be destroyed while the sheet
// is open. The pointer lives in the coroutine's frame, where a plain this could dangle after the
// wait.
QCoro::Task<void> ExploreScreen::openFilterSheet(QPointer<ExploreScreen> self)
{
    // A QCoro task starts running at the call, so the page that made the call is still there and
    // self can be used without a test up to the wait.
    auto showing = ExploreFilterSheet::show(self, self->m_filter, searchFacetsRepositoryOrBuiltIn(),
                                            suggestRepositoryOrBuiltIn());
    const std::optional<ExploreResultsFilter> chosen = co_await std::move(showing);
    // Both tests are needed after the wait: the page may be gone, and the sheet may have returned
    // no filter, in which case the current one stays.
    if (self && chosen)
        self->m_results->applyFacets(*chosen);
}

QWidget *ExploreScreen::buildLanding(QWidget *parent)
{
    // Made on the first landing build and kept for later ones. Its changed signal leads back here
    // through rebuild(), so without this test every change would create another controller.
    if (!m_landing) {
        m_landing = new ExploreController(exploreRepositoryOrBuiltIn(), {}, RecentSearchesStore(), this);
        connect(m_landing, &ChangeNotifier::changed, this, &ExploreScreen::rebuild);
    }
    // Makes the handler for a genre or a mood chip. With mood false, a chip whose slug is "jazz"
    // opens the tracks tab with fGenre set to "jazz"; with mood true the slug goes into fMood
    // instead.
    const auto chipSearch = [this](bool mood) {
        return [this, mood](const RailChipItem &chip) {
            ExploreResultsFilter next;
            next.tab = QStringLiteral("tracks");
            next.tabExplicit = true;
            (mood ? next.fMood : next.fGenre) = chip.slug;
            navigate(next.toLocation(), false);
        };
    };
    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("explore-landing-body"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, ExploreScreenTokens::bottomSpace);
    column->addWidget(new ExploreDiscoveryView(
        *m_landing,
        {.onGenre = chipSearch(false),
         .onMood = chipSearch(true),
         .onTrendingSeeAll = [this] { navigate(QStringLiteral("/explore/rail/trending"), false); },
         .onPopularSeeAll = [this] { navigate(QStringLiteral("/explore/rail/popular_week"), false); },
         .onRecentlyViewedSeeAll = [this] { navigate(QStringLiteral("/library/continue-watching"), false); },
         .onSearch = [this](const QString &query) { submitSearch(query); },
         .onOpen = [this](const MediaItem &item) { openMediaItem(this, item); }},
        pageWidth(), body));
    return body;
}

QWidget *ExploreScreen::buildResults(QWidget *parent)
{
    const AppLocalizations &l10n = appLocalizations();
    const QList<MediaItem> items = m_results->items();
    // Error and loading are looked at only when there is nothing to show, so items on hand stay on
    // screen during a reload or after a failed one. The error comes before the spinner.
    if (items.isEmpty()) {
        if (m_results->error())
            return new ExploreErrorView(m_results->error(), [this] { m_results->retry(); }, parent);
        if (m_results->isLoading())
            return exploreLoadingView(parent);
        // The "You" tab without a query still shows its recency chips over no sections.
        if (m_filter.tab != QLatin1String("you")) {
            // With facets active the emptiness may come from them, so this panel offers to clear
            // them. The plain panel below has no action.
            if (m_filter.activeFacetCount() > 0) {
                auto *panel = new StatePanel(
                    GlassGlyph::search, l10n.exploreFilteredEmptyTitle, l10n.exploreFilteredEmptyMessage,
                    [this] { m_results->applyFacets(ExploreFacetBar::clearAllFacets(m_filter)); },
                    l10n.exploreClearFilters, StatePanelVariant::compact, parent);
                panel->setObjectName(QStringLiteral("explore-filtered-empty"));
                return panel;
            }
            auto *panel = new StatePanel(GlassGlyph::search, l10n.exploreNoResultsTitle, l10n.exploreNoResultsMessage,
                                         nullptr, QString(), StatePanelVariant::compact, parent);
            panel->setObjectName(QStringLiteral("explore-no-results"));
            return panel;
        }
    }
    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("explore-results"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, ExploreScreenTokens::bottomSpace);
    column->setSpacing(0);
    column->addWidget(buildTabContent(items, body));
    column->addSpacing(ExploreScreenTokens::pagerTop);
    // The current page number comes from the filter and the count from the results. Choosing a
    // page goes through the controller and does not alter m_filter here.
    auto *pager = new ExplorePager(m_filter.page, m_results->pageCount(), [this](int page) { m_results->goToPage(page); },
                                   body);
    auto *pagerBox = new QHBoxLayout;
    pagerBox->setContentsMargins(ExploreScreenTokens::pagerSides, 0, ExploreScreenTokens::pagerSides, 0);
    pagerBox->addWidget(pager);
    column->addLayout(pagerBox);
    column->addStretch(1);
    return body;
}

QWidget *ExploreScreen::buildTabContent(const QList<MediaItem> &items, QWidget *parent)
{
    const QString tab = m_filter.tab;
    const ExploreLayout layout = appSettings().exploreLayoutFor(tab);
    // Handled before the layout tests because the sections take the layout as an option and
    // arrange themselves.
    if (tab == QLatin1String("you"))
        return new YouResultsSections({.items = items,
                                       .sectionOf = m_results->youSources(),
                                       .recency = m_filter.fRecency,
                                       .onRecency = [this](const std::optional<QString> &recency) {
                                           m_results->selectRecency(recency);
                                       },
                                       .onOpen = [this](const MediaItem &item) { openItem(item); },
                                       .layout = layout,
                                       .pageWidth = pageWidth()},
                                      parent);
    const QString section = QStringLiteral("explore-results:") + tab;
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    // Rows win over the tab's own look: artists appear as avatars only when their layout is not
    // rows.
    if (layout == ExploreLayout::rows) {
        column->setContentsMargins(ExploreScreenTokens::pagerSides, 0, ExploreScreenTokens::pagerSides, 0);
        column->addWidget(buildResultRows(section, items, box));
        return box;
    }
    if (tab == QLatin1String("artists")) {
        column->setContentsMargins(ExploreScreenTokens::pagerSides, 0, ExploreScreenTokens::pagerSides, 0);
        column->addWidget(new ArtistAvatarGrid(section, items, [this](const MediaItem &item) { openItem(item); }, box));
        return box;
    }
    const int h = qRound(CardMetrics::horizontalPaddingFor(pageWidth()));
    column->setContentsMargins(h, 0, h, 0);
    column->addWidget(buildResultGrid(section, items, box));
    return box;
}

QWidget *ExploreScreen::buildResultRows(const QString &section, const QList<MediaItem> &items, QWidget *parent)
{
    // The callback keeps its own copy of the list, so an index stays valid for these rows even
    // after the controller has moved on to other results. QList shares its data, so the copy is
    // cheap.
    return new ExploreRowList(section, items, ExploreScreenTokens::rowGap, [this, items](int index) {
        const MediaItem item = items.at(index);
        // The row's handlers test this pointer before use, so a tap or a preview that arrives
        // after the page is gone is dropped.
        const QPointer<ExploreScreen> self(this);
        ExploreSongRow::Options options{.onTap = [self, item] {
                                            if (self)
                                                self->openItem(item);
                                        },
                                        .onPreview = [self, items, index] {
                                            if (self)
                                                cardPreviewAction(items, index)(self);
                                        }};
        // The whole list and the index are passed, not just the item. If no action comes back,
        // onPlay stays unset.
        if (std::optional<PlayAction> play = mediaPlayAction(this, items, index))
            options.onPlay = std::move(*play);
        if (std::optional<DownloadAction> download = cardDownloadAction(this, item))
            options.onQuickDownload = std::move(*download);
        return new ExploreSongRow(item, std::move(options));
    }, parent);
}

QWidget *ExploreScreen::buildResultGrid(const QString &section, const QList<MediaItem> &items, QWidget *parent)
{
    const QString tab = m_filter.tab;
    // In the grid only album and podcast cards get a quick download; the rows ask
    // cardDownloadAction() for every item, whatever the tab.
    const bool quickDownloads = tab == QLatin1String("albums") || tab == QLatin1String("podcasts");
    auto *grid = new MediaCardGrid(int(items.size()), exploreShapeForTab(tab), [this, items, quickDownloads](int index, qreal w) {
        const MediaItem item = items.at(index);
        const QPointer<ExploreScreen> self(this);
        GlassMediaCard::Actions actions{.onTap = [self, item] {
            if (self)
                self->openItem(item);
        }};
        if (std::optional<PlayAction> play = mediaPlayAction(this, items, index))
            actions.onPlay = std::move(*play);
        std::optional<DownloadAction> download = quickDownloads ? cardDownloadAction(this, item) : std::nullopt;
        if (download)
            actions.onQuickDownload = std::move(*download);
        // The actions are moved into the card here, so play and download have to be filled in
        // before this line.
        auto *card = new GlassMediaCard(item, w, withMediaPreview(std::move(actions), this, items, index));
        // The card is tagged with the item's id and not its index, so the tag still names the same
        // item if a rebuild puts it in another place.
        SectionFocusItem::tag(card, item.id());
        return card;
    }, parent);
    grid->setObjectName(section);
    // The section name serves as both object name and focus section, and it contains the tab, as
    // in "explore-results:albums", so each tab has a section of its own.
    SectionFocusScope::attach(grid, section);
    return grid;
}

QWidget *ExploreScreen::buildYouSearch(QWidget *parent)
{
    const AppLocalizations &l10n = appLocalizations();
    const QList<YouSearchSection> &groups = m_results->youSections();
    // As in buildResults(), groups on hand are shown first, then an error, then the spinner. The
    // empty panel therefore appears only once loading has ended without an error.
    if (groups.isEmpty()) {
        if (m_results->error())
            return new ExploreErrorView(m_results->error(), [this] { m_results->retry(); }, parent);
        if (m_results->isLoading())
            return exploreLoadingView(parent);
        auto *panel = new StatePanel(GlassGlyph::search, l10n.exploreNoResultsTitle, l10n.exploreNoResultsMessage,
                                     nullptr, QString(), StatePanelVariant::compact, parent);
        panel->setObjectName(QStringLiteral("explore-no-results"));
        return panel;
    }
    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("explore-you-search"));
    auto *column = new QVBoxLayout(body);
    const int h = qRound(CardMetrics::horizontalPaddingFor(pageWidth()));
    column->setContentsMargins(h, 0, h, ExploreScreenTokens::bottomSpace);
    column->setSpacing(ExploreScreenTokens::railGap);
    // Copied for the handlers below, which run long after this function has returned.
    const QString q = m_filter.q;
    for (const YouSearchSection &group : groups) {
        const QString tab = group.tab;
        column->addWidget(new ContentRail(
            QStringLiteral("explore:you-search:") + tab, ExploreTabRow::label(tab), group.items, pageWidth(),
            [this](const MediaItem &item) { openItem(item); }, l10n.exploreSeeAll,
            [this, tab, q] {
                // "See all" starts from a fresh filter with only the tab and the query. For the
                // query "blue" in the albums group it opens the albums tab searching "blue", with
                // no facets carried over.
                ExploreResultsFilter next;
                next.tab = tab;
                next.tabExplicit = true;
                next.q = q;
                navigate(next.toLocation(), false);
            },
            body));
    }
    column->addStretch(1);
    return body;
}

void ExploreScreen::selectTab(const QString &tab)
{
    if (tab == QLatin1String("discover")) {
        // Choosing "discover" on the landing does nothing, so the same location is not opened
        // twice.
        if (!isLanding())
            navigate(QStringLiteral("/explore"), false);
        return;
    }
    // From the landing the location is built here, from the tab alone. On the other bodies the
    // results controller decides what the new location keeps.
    if (isLanding()) {
        ExploreResultsFilter next;
        next.tab = tab;
        next.tabExplicit = true;
        navigate(next.toLocation(), false);
        return;
    }
    m_results->selectTab(tab);
}

// The one path for the search field, the suggestions and the searches started on the landing. A
// given tab fixes where the search lands.
void ExploreScreen::submitSearch(const QString &q, const std::optional<QString> &tab)
{
    // Needed for searches that were not typed, such as a chosen suggestion, so that the field
    // shows what is being searched.
    m_search->setText(q);
    // Focus leaves the field for what lies below it, never for the bare window.
    if (QWidget *focused = focusWidget(); focused && !DpadTraversalPolicy::inDirection(focused, DpadTraversalPolicy::Direction::down))
        focused->clearFocus();
    // Must come after setText() above: a changed text emits textChanged, which feeds the
    // suggestions again.
    m_suggest->clear();
    // m_landing exists only on a page that has built its landing, so a search made from a results
    // page is not recorded here. Blank queries are skipped.
    if (!q.trimmed().isEmpty() && m_landing)
        m_landing->persistRecent(q);
    if (isLanding()) {
        // Told before navigating, since the landing builds the location itself and does not pass
        // through the controller's submitSearch().
        m_results->expectUserSearch(q);
        ExploreResultsFilter onTab;
        // With a tab the query is trimmed into an explicit filter: " blue " on "albums" becomes
        // tab "albums" and query "blue". Without one, locationForNewSearch() builds the location
        // from the query alone.
        if (tab) {
            onTab.tab = *tab;
            onTab.tabExplicit = true;
            onTab.q = q.trimmed();
        }
        navigate(tab ? onTab.toLocation() : ExploreResultsFilter::locationForNewSearch(q), false);
        return;
    }
    m_results->submitSearch(q, tab);
}

void ExploreScreen::openItem(const MediaItem &item)
{
    // The choice is logged first, before opening the item can lead away from the page.
    m_results->logResultSelected(item);
    openMediaItem(this, item);
}

void ExploreScreen::navigate(const QString &location, bool replace)
{
    // A tab or an order chosen on the header keeps the focus in the page it opens.
    const QWidget *focused = QApplication::focusWidget();
    // Notes the toolbar if the focus is inside it, and the tab row in every other case, even when
    // the focus was in the body. The null test covers a navigation requested before the first
    // rebuild.
    FocusHandover::noteForNextPage(m_toolbar && FocusTree::isInside(focused, m_toolbar) ? m_toolbar : m_tabRow);
    // A request to replace goes through appReplace(); any other goes to the router, and if there
    // is none it is dropped silently.
    if (replace)
        appReplace(location);
    else if (Router *router = appHistory().router())
        router->go(location);
}

void ExploreScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        // F5 without modifiers reloads what is on screen: the landing's own data, or the results
        // for the unchanged filter. With a modifier the key goes on to the base class.
        if (isLanding() && m_landing)
            m_landing->refresh();
        else
            m_results->hydrate(m_filter);
        // Accepting the event keeps it from travelling on to the parent widgets.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}

#include "LibraryHubScreen.h"

#include "core/data/ActiveProfile.h"
#include "core/focus/DpadInitialFocus.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/history/WatchHistoryStore.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/library/WatchlistLoader.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/navigation/ScrollMemory.h"
#include "core/theme/CardMetrics.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/media/HorizontalMediaRail.h"
#include "core/widgets/media/RecentCardWithHistory.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/states/LibraryEmptyState.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "core/widgets/states/StateViews.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/controllers/AuthReturnTarget.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/library/controllers/LibraryPageActions.h"
#include "features/library/data/MergedPlaylists.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/data/RemotePlaylistService.h"
#include "features/library/widgets/LibraryCategoryList.h"
#include "features/library/widgets/LibraryIcons.h"
#include "features/library/widgets/LibraryLabels.h"
#include "features/library/widgets/LibraryMediaGrid.h"
#include "features/library/widgets/LibraryPageHeader.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/surfaces/GlassSurface.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {
namespace {

QCoro::Task<LibraryHubData> readyHubData(LibraryHubData data) { co_return data; }

// A failed refresh shows what an empty library shows.
QCoro::Task<LibraryHubData> hubDataOrEmpty()
{
    try {
        auto loading = LibraryHubScreen::load();
        co_return co_await std::move(loading);
    } catch (const std::exception &) {
        co_return LibraryHubData{};
    }
}

bool hubSignedIn() { return appAuthRepository().currentSession().has_value(); }


}

LibraryHubScreen::LibraryHubScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("library-hub"));
    const AppLocalizations &l10n = appLocalizations();
    new PageTitle(this, l10n.libraryTitle);

    m_scroll = pageScrollArea(QStringLiteral("library-hub-scroll"), this);
    // The page paints the glass background itself: being opaque, it scrolls by moving
    // the pixels already on screen and painting only the strip that comes into view.
    auto *content = new GlassScaffold;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, LibraryHubScreenTokens::bottomClearance);
    column->setSpacing(0);
    auto *newPlaylist = new NewPlaylistButton(
        [this] { startReportingFailure(createPlaylistFlow(this), QStringLiteral("new playlist")); });
    column->addWidget(new LibraryPageHeader(l10n.libraryTitle, QString(), QStringLiteral("library-hub:toolbar"),
                                            sidePadding(), nullptr, {newPlaylist}));
    // The categories come from this machine alone: they show at once, online or not,
    // and only their counts wait for the service.
    auto *categories = new QWidget;
    auto *categoriesColumn = new QVBoxLayout(categories);
    categoriesColumn->setContentsMargins(sidePadding(), LibraryHubScreenTokens::categoriesTop, sidePadding(), 0);
    m_categories = new LibraryCategoryList(
        libraryCategories(),
        [](const LibraryCategory &category) {
            if (const std::optional<QString> location = category.sectionLocation())
                goOrReplace(*location);
            else if (category.route)
                goOrReplace(locationWithFrom(*category.route, QStringLiteral("/library")));
        },
        categoryCounts());
    categoriesColumn->addWidget(m_categories);
    column->addWidget(categories);
    m_view = new AsyncView;
    m_view->setObjectName(QStringLiteral("library-hub-body"));
    column->addWidget(m_view);
    column->addStretch(1);
    setScrollContent(m_scroll, content);
    new ScrollMemory(m_scroll, QStringLiteral("library-hub"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    connect(&demoPlaylistService(), &ChangeNotifier::changed, this, [this] {
        m_categories->setCounts(categoryCounts());
        if (m_data)
            watchLoad(readyHubData(*m_data));
    });
    reload(true);
    DpadInitialFocus::attach(this);
}

int LibraryHubScreen::playlistCount() const
{
    return int(demoPlaylistService().playlists().size() + (m_data ? m_data->remoteOnlyPlaylists.size() : 0));
}

QHash<QString, int> LibraryHubScreen::categoryCounts() const { return {{QStringLiteral("playlists"), playlistCount()}}; }

int LibraryHubScreen::sidePadding() const
{
    return qRound(CardMetrics::horizontalPaddingFor(width() > 0 ? width() : CardMetrics::kDesktopWidth));
}

QCoro::Task<LibraryHubData> LibraryHubScreen::load()
{
    const QString profileId = activeProfileId().value();
    LibraryHubData data;
    const QList<HistoryEntry> history = loadContinueWatching(profileId);
    auto watchlist = loadWatchlist(profileId);
    const QList<MediaItem> saved = co_await std::move(watchlist);
    auto resolving = resolveActiveProfile();
    const std::optional<Profile> profile = co_await std::move(resolving);
    auto remote = loadRemoteOnlyPlaylists(appPlaylistRepository());
    data.remoteOnlyPlaylists = co_await std::move(remote);
    data.continueWatching = filterHistoryForProfile(history, profile);
    data.watchlist = filterItemsForProfile(saved, profile);
    co_return data;
}

void LibraryHubScreen::reload(bool showErrors)
{
    watchLoad(showErrors ? load() : hubDataOrEmpty());
}

void LibraryHubScreen::watchLoad(QCoro::Task<LibraryHubData> task)
{
    m_view->watch(std::move(task), AsyncView::Builders<LibraryHubData>{
                                       .data = [this](const LibraryHubData &data) {
                                           m_data = data;
                                           return buildContent(data);
                                       },
                                       // Offline, what needs the service says so
                                       // beside the categories instead of waiting.
                                       .loading = [this] {
                                           return failedOffline(nullptr) ? m_view->defaultError([this] { reload(true); })
                                                                         : buildShimmer();
                                       },
                                       .retry = [this] { reload(true); },
                                   });
}

void LibraryHubScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        reload(false);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget *LibraryHubScreen::buildContent(const LibraryHubData &data)
{
    using T = LibraryHubScreenTokens;
    const AppLocalizations &l10n = appLocalizations();
    const qreal screenWidth = width() > 0 ? width() : CardMetrics::kDesktopWidth;
    const int padding = sidePadding();
    m_categories->setCounts(categoryCounts());

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("library-hub-content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(padding, 0, padding, 0);
    column->setSpacing(0);

    if (data.continueWatching.isEmpty() && data.watchlist.isEmpty() && playlistCount() == 0) {
        column->addWidget(buildEmptyState());
        return content;
    }
    if (!data.continueWatching.isEmpty()) {
        column->addSpacing(T::sectionGap);
        column->addWidget(new GlassSectionHeader(l10n.libraryCategoryContinueWatching, l10n.librarySeeAll,
                                                 [] { goOrReplace(QStringLiteral("/library/continue-watching")); }));
        column->addSpacing(T::gapAfterHeader);
        column->addWidget(buildContinueRail(data.continueWatching, screenWidth));
    }
    if (!data.watchlist.isEmpty()) {
        column->addSpacing(T::sectionGap);
        column->addWidget(new GlassSectionHeader(l10n.libraryCategoryMyList, l10n.librarySeeAll,
                                                 [] { goOrReplace(QStringLiteral("/library/watch-later")); }));
        column->addSpacing(T::gapAfterHeader);
        QList<MediaItem> items;
        for (const MediaItem &item : data.watchlist) {
            MediaItem::Fields fields = item.fields();
            fields.subtitle = libraryKindLabel(l10n, item.kind());
            items << MediaItem(fields);
        }
        column->addWidget(new LibraryMediaGrid(LibraryMediaGrid::Form::box, QString(), items,
                                               [this](const MediaItem &item) { openMediaItem(this, item); }));
    }
    return content;
}

QWidget *LibraryHubScreen::buildContinueRail(const QList<HistoryEntry> &entries, qreal screenWidth)
{
    using R = RecentCardTokens;
    const qreal cardWidth = CardMetrics(screenWidth).recentCardWidth();
    const qreal textBlock =
        R::titleGap + R::subtitleGap + TextScale::scaled(this, R::titleSize + R::subtitleSize) * 1.5;
    QStringList ids;
    for (const HistoryEntry &entry : entries)
        ids << entry.item().id();
    auto *rail = new HorizontalMediaRail(
        {.railId = QStringLiteral("library-hub:continue"),
         .height = qCeil(cardWidth / R::aspect + textBlock),
         .itemCount = int(entries.size()),
         .itemWidth = cardWidth,
         .itemBuilder =
             [this, entries, cardWidth](int index) {
                 const HistoryEntry entry = entries.at(index);
                 auto *card = new RecentCardWithHistory(entry, cardWidth, [this, entry] {
                     resumeLibraryItem(this, entry.item(), entry.progress());
                 });
                 card->setObjectName(QStringLiteral("library-resume-") + entry.item().id());
                 SectionFocusItem::tag(card, entry.item().id());
                 return card;
             },
         .snapStride = cardWidth + HorizontalMediaRailTokens::spacing,
         .itemIds = ids});
    rail->setObjectName(QStringLiteral("library-hub:continue"));
    SectionFocusScope::attach(rail, QStringLiteral("library-hub:continue"));
    return rail;
}

QWidget *LibraryHubScreen::buildEmptyState()
{
    const AppLocalizations &l10n = appLocalizations();
    LibraryEmptyState *state = nullptr;
    if (hubSignedIn()) {
        state = new LibraryEmptyState(libraryIcon(63738), l10n.libraryHubEmptyTitle, l10n.libraryHubEmptyMessage,
                                      {l10n.libraryBrowse, [] { goOrReplace(QStringLiteral("/explore")); },
                                       libraryIcon(62629), true});
        state->setObjectName(QStringLiteral("library-hub-empty"));
    } else {
        state = new LibraryEmptyState(libraryIcon(63309), l10n.libraryHubSignedOutTitle, l10n.libraryHubSignedOutMessage,
                                      {l10n.librarySignIn,
                                       [] { goAuth(QStringLiteral("/login"), QStringLiteral("/library")); },
                                       GlassGlyph::none, true});
        state->setObjectName(QStringLiteral("library-hub-signed-out"));
    }
    return state;
}

QWidget *LibraryHubScreen::buildShimmer() const
{
    using T = LibraryHubScreenTokens;
    const int padding = sidePadding();
    auto *shimmer = new QWidget;
    shimmer->setObjectName(QStringLiteral("library-hub-shimmer"));
    auto *column = new QVBoxLayout(shimmer);
    column->setContentsMargins(padding, 0, padding, 0);
    column->setSpacing(0);
    column->addSpacing(T::sectionGap);
    column->addWidget(new ShimmerPlaceholder(T::shimmerTitle.width(), T::shimmerTitle.height(), ShimmerShape::block,
                                             T::shimmerTitleRadius),
                      0, Qt::AlignLeading);
    column->addSpacing(T::gapAfterHeader);
    auto *cards = new QHBoxLayout;
    cards->setSpacing(T::shimmerCardGap);
    const qreal cardWidth = CardMetrics(width() > 0 ? width() : CardMetrics::kDesktopWidth).recentCardWidth();
    for (int i = 0; i < T::shimmerCards; ++i)
        cards->addWidget(new ShimmerPlaceholder(cardWidth, cardWidth / RecentCardTokens::aspect));
    cards->addStretch();
    column->addLayout(cards);
    return shimmer;
}

}

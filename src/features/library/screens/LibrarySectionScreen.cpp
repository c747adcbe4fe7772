/*
 * Draws one library section as a page that is thrown away and built again when its data or options
 * change. The controller holds the entries; its change signal calls rebuild(), which sorts the
 * state into loading, failed or ready, applies the view options and puts a header, a filter bar
 * where one fits and a body into the scrolled column. Filter and order changes go round through
 * the router: changeOptions() replaces the location, and the new options come back by
 * setRouteState(). Loading again goes through refresh(), whose result also arrives as a controller
 * change. Row and tile handlers hold copies of their entries, so they do not depend on the list
 * that a rebuild worked from.
 */
#include "LibrarySectionScreen.h"

#include "core/activity/AppActivity.h"
#include "core/focus/DpadInitialFocus.h"
#include "core/focus/MediaFocusable.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/library/LibraryItemResolver.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/ScrollMemory.h"
#include "core/theme/CardMetrics.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/media/ResumeArtwork.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/states/LibraryEmptyState.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "core/widgets/states/StateViews.h"
#include "features/library/controllers/LibraryController.h"
#include "features/library/controllers/LibraryPageActions.h"
#include "features/library/data/PlaylistDisplayItems.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/widgets/LibraryIcons.h"
#include "features/library/widgets/LibraryLabels.h"
#include "features/library/widgets/LibraryListRow.h"
#include "features/library/widgets/LibraryMediaGrid.h"
#include "features/library/widgets/LibraryPageHeader.h"
#include "features/library/widgets/LibraryRowGroup.h"
#include "features/library/widgets/LibrarySortFilterBar.h"
#include "features/library/widgets/PlaylistArtwork.h"
#include "features/library/widgets/PlaylistOptionsSheet.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/router/RouteState.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {
namespace {

// These ids are compared with m_section, which also goes into the location, the scroll memory key
// and some focus scope names. buildPlaylistRows() and buildContinueList() spell their scope names
// out in full, so a changed id has to be changed there as well.
const QString kSectionContinue = QStringLiteral("continue-watching");
const QString kSectionMyList = QStringLiteral("watch-later");
const QString kSectionLikes = QStringLiteral("likes");
const QString kSectionPlaylists = QStringLiteral("playlists");

// Keeps the order of the entries: the id at position n belongs to entries.at(n), which is how the
// row builders below find the entry for an index.
QStringList sectionEntryIds(const QList<LibraryEntry> &entries)
{
    QStringList ids;
    ids.reserve(entries.size());
    for (const LibraryEntry &entry : entries)
        ids << entry.id;
    return ids;
}

// The item's id is the entry's routeId, not its own id. The tap handler in buildList() relies on
// this when it looks for the entry behind a tapped tile.
MediaItem sectionGridItem(const LibraryEntry &entry, const AppLocalizations &l10n)
{
    MediaItem::Fields fields;
    fields.id = entry.routeId;
    fields.title = entry.title;
    fields.subtitle = localizeSubtitleDigits(entry.subtitle, entry.kind, l10n);
    fields.kind = entry.kind;
    fields.artSeed = entry.artSeed;
    fields.artworkUrl = entry.artworkUrl;
    return MediaItem(fields);
}

}

LibrarySectionScreen::LibrarySectionScreen(QString section, LibraryViewOptions options, LibraryController *controller,
                                           QWidget *parent)
    : QWidget(parent), m_section(std::move(section)), m_options(options),
      m_controller(controller ? controller : new LibraryController({}, this)), m_ownsController(!controller)
{
    setObjectName(QStringLiteral("library-section"));
    m_pageTitle = new PageTitle(this, title());
    m_scroll = pageScrollArea(QStringLiteral("library-section-scroll"), this);
    // The page paints the glass background itself: being opaque, it scrolls by moving
    // the pixels already on screen and painting only the strip that comes into view.
    auto *content = new GlassScaffold;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, LibrarySectionScreenTokens::bottomClearance);
    m_column->setSpacing(0);
    // The stretch takes the spare height, so a short page stays at the top. rebuild() inserts each
    // page at index 0, which keeps it above the stretch.
    m_column->addStretch(1);
    setScrollContent(m_scroll, content);
    // The constructor's section argument has been moved from by now, so the id is read from the
    // member. Each section gets a key of its own, and so its own remembered position.
    new ScrollMemory(m_scroll, QStringLiteral("library-") + m_section);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    connect(m_controller, &ChangeNotifier::changed, this, &LibrarySectionScreen::rebuild);
    // The entries are the controller's, so a change in the playlist service has to become a new
    // load before the rows can show it. The other sections do not listen to the service.
    if (m_section == kSectionPlaylists)
        connect(&demoPlaylistService(), &ChangeNotifier::changed, this, &LibrarySectionScreen::refresh);
    // Draws what the controller holds at this moment, so that the first frame has a page; a
    // controller passed in may already have entries.
    rebuild();
    // The list loads once the page has shown its first frame.
    AppActivity::queue(this, [this] {
        startReportingFailure(m_controller->applyCriteria(LibraryCriteria::forSection(m_section)),
                              QStringLiteral("library section load"));
    });
    DpadInitialFocus::attach(this);
}

LibrarySectionScreen::~LibrarySectionScreen()
{
    // A controller that was passed in stays in use by its owner, so only one made here is
    // disposed.
    if (m_ownsController)
        m_controller->dispose();
}

// The kind filter changes the title of the likes alone: likes filtered to songs take the plural
// label of that kind, while My List with the same filter keeps its name. A section id that matches
// none of the four gets the general library title.
QString LibrarySectionScreen::title() const
{
    const AppLocalizations &l10n = appLocalizations();
    if (m_section == kSectionLikes && m_options.kind)
        return libraryKindPluralLabel(l10n, *m_options.kind);
    if (m_section == kSectionContinue)
        return l10n.libraryCategoryContinueWatching;
    if (m_section == kSectionMyList)
        return l10n.libraryCategoryMyList;
    if (m_section == kSectionLikes)
        return l10n.libraryLikesTitle;
    if (m_section == kSectionPlaylists)
        return l10n.libraryCategoryPlaylists;
    return l10n.libraryTitle;
}

// A width of 0, as before any layout, counts as the desktop width, so the padding is worked out
// from a usable number.
int LibrarySectionScreen::sidePadding() const
{
    return qRound(CardMetrics::horizontalPaddingFor(width() > 0 ? width() : CardMetrics::kDesktopWidth));
}

// Does not touch the page itself; the connection to the controller's change signal does that. F5,
// the error panel's retry, the playlist service and the options sheet all end up here.
void LibrarySectionScreen::refresh()
{
    startReportingFailure(m_controller->refresh(), QStringLiteral("library section refresh"));
}

void LibrarySectionScreen::keyPressEvent(QKeyEvent *event)
{
    // F5 with a modifier is left to the base class, as are the other keys. Accepting the event
    // keeps it from travelling on to the parent widgets.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        refresh();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LibrarySectionScreen::changeOptions(const LibraryViewOptions &options)
{
    // Choosing what is already chosen must not replace the location with itself. m_options stays
    // as it is here, because setRouteState() compares against it and would skip the rebuild if it
    // had been set early.
    if (options == m_options)
        return;
    appReplace(options.locationFor(m_section));
}

void LibrarySectionScreen::setRouteState(const RouteState &state)
{
    const LibraryViewOptions options = LibraryViewOptions::fromQuery(queryItems(state.uri));
    if (options == m_options)
        return;
    // The options have to be stored first: both title() and rebuild() read them from the member.
    m_options = options;
    m_pageTitle->setPageTitle(title());
    rebuild();
}

void LibrarySectionScreen::rebuild()
{
    using T = LibrarySectionScreenTokens;
    // The placeholder is for a load with nothing to show yet. With 12 entries on screen and a
    // refresh running, shimmer is false and ready is true, so the list stays in place. With an
    // error key set, ready is false even if entries remain, and the body becomes the error panel.
    const bool shimmer = m_controller->loading() && m_controller->entries().isEmpty();
    const bool ready = !shimmer && !m_controller->errorKey();
    // Continue watching keeps the controller's order and ignores the filter and order from the
    // location, which is also why it gets no filter bar below.
    const QList<LibraryEntry> visible =
        m_section == kSectionContinue ? m_controller->entries() : m_options.apply(m_controller->entries());

    // The focus may stand on a control of no list (the empty page's New playlist), which
    // has no item to come back to.
    QWidget *focused = focusWidget();
    // The focus is read before the old page goes, and remembered by item id because the widget
    // itself will not survive. A focused widget outside the page, or one with no item around it,
    // leaves nothing to restore.
    const QWidget *focusedAround = focused && m_page && m_page->isAncestorOf(focused) ? SectionFocusItem::itemAround(focused)
                                                                                      : nullptr;
    const std::optional<QString> focusedItem = focusedAround ? SectionFocusItem::idOf(focusedAround) : std::nullopt;
    // Rebuilt from inside a row's or a chip's own handler: the old page goes later.
    if (m_page) {
        // The deletion waits for the event loop, so the old page is taken out of the layout and
        // hidden now; otherwise both pages would show until then.
        m_column->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("library-section-page"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader(ready, visible));
    if (ready && !visible.isEmpty() && m_section != kSectionContinue) {
        column->addSpacing(T::barGap);
        // The kinds come from the unfiltered entries. With 5 songs and 3 artists and the filter on
        // songs, visible has 5 entries, yet the bar still learns of both kinds and the user can
        // switch over.
        column->addWidget(new LibrarySortFilterBar(
            QStringLiteral("library-section:%1:controls").arg(m_section), m_options,
            LibraryViewOptions::kindsIn(m_controller->entries()),
            [this](const LibraryViewOptions &next) { changeOptions(next); }, sidePadding()));
    }
    column->addWidget(buildBody(ready, visible));
    column->addSpacing(T::bottomGap);
    m_column->insertWidget(0, page);
    m_page = page;
    if (focusedItem) {
        // Looks for the same item in the new page, wherever it now stands. Widgets that cannot
        // take the focus are passed over, and the search stops at the first match. If the item is
        // gone, no focus is set here.
        for (QWidget *candidate : page->findChildren<QWidget *>()) {
            if (SectionFocusItem::idOf(candidate) == focusedItem && candidate->focusPolicy() != Qt::NoFocus) {
                candidate->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
}

// The count is that of the filtered list: 12 entries of which 5 pass the filter give a count of 5.
// While loading, after a failure or with nothing visible, the subtitle stays empty. New playlist
// is offered in the playlists section whatever the state of the load.
QWidget *LibrarySectionScreen::buildHeader(bool ready, const QList<LibraryEntry> &visible)
{
    const AppLocalizations &l10n = appLocalizations();
    QList<QWidget *> actions;
    if (m_section == kSectionPlaylists)
        actions << new NewPlaylistButton(
            [this] { startReportingFailure(createPlaylistFlow(this), QStringLiteral("new playlist")); });
    const QString subtitle = ready && !visible.isEmpty() ? l10n.libraryPlaylistItemCount(visible.size()) : QString();
    return new LibraryPageHeader(title(), subtitle, QStringLiteral("library-section:%1:toolbar").arg(m_section),
                                 sidePadding(), [] { appBack(QStringLiteral("/library")); }, actions);
}

// The order of the tests matters. An error is told apart from loading first, since ready is false
// for both. Then a section without entries is handled before a filter without matches: an empty
// section also has an empty visible list, and would otherwise offer to clear a filter that is not
// the cause.
QWidget *LibrarySectionScreen::buildBody(bool ready, const QList<LibraryEntry> &visible)
{
    const AppLocalizations &l10n = appLocalizations();
    const int padding = sidePadding();
    if (!ready && !m_controller->errorKey())
        return buildShimmer(padding);
    if (!ready) {
        auto *error = failurePanel({libraryIcon(63073), l10n.libraryErrorTitle, l10n.libraryErrorGeneric, l10n.buttonRetry},
                                   [this] { refresh(); }, nullptr, StatePanelVariant::compact);
        error->setObjectName(QStringLiteral("library-section-error"));
        return error;
    }
    if (m_controller->entries().isEmpty())
        return buildEmptyState();
    if (visible.isEmpty()) {
        auto *none = new LibraryEmptyState(libraryIcon(63204), l10n.libraryNoResultsTitle, l10n.libraryNoResultsMessage,
                                           {l10n.libraryAll, [this] { changeOptions(m_options.withKind(std::nullopt)); },
                                            GlassGlyph::none, false});
        none->setObjectName(QStringLiteral("library-section-no-results"));
        return none;
    }
    return buildList(visible, padding);
}

// Continue watching and playlists have fixed forms; for the rest the contents decide. Four songs
// make rows, four songs and an artist make a grid, and filtering that grid to songs turns it into
// rows. The list is not empty here, as buildBody() has dealt with that case; std::all_of would be
// true for an empty one.
QWidget *LibrarySectionScreen::buildList(const QList<LibraryEntry> &visible, int padding)
{
    QWidget *list = nullptr;
    if (m_section == kSectionContinue) {
        list = buildContinueList(visible);
    } else if (m_section == kSectionPlaylists) {
        list = buildPlaylistRows(visible);
    } else if (std::all_of(visible.cbegin(), visible.cend(),
                           [](const LibraryEntry &entry) { return entry.kind == MediaKind::song; })) {
        list = buildSongRows(visible);
    } else {
        const AppLocalizations &l10n = appLocalizations();
        QList<MediaItem> items;
        for (const LibraryEntry &entry : visible)
            items << sectionGridItem(entry, l10n);
        list = new LibraryMediaGrid(LibraryMediaGrid::Form::full, QStringLiteral("library-section:") + m_section, items,
                                    [this, visible](const MediaItem &item) {
                                        // The grid gives back a media item, while opening needs
                                        // the library entry, so the entry is found again by its
                                        // routeId. The first match wins. The lambda owns a copy of
                                        // the list, since the one passed in ends with rebuild().
                                        for (const LibraryEntry &entry : visible) {
                                            if (entry.routeId == item.id())
                                                return openLibraryEntry(this, entry);
                                        }
                                    });
    }
    auto *padded = new QWidget;
    auto *box = new QVBoxLayout(padded);
    // Only the sides are padded; the space above and below the list is set by rebuild().
    box->setContentsMargins(padding, 0, padding, 0);
    box->addWidget(list);
    return padded;
}

QWidget *LibrarySectionScreen::buildPlaylistRows(const QList<LibraryEntry> &entries)
{
    using T = LibrarySectionScreenTokens;
    // Rows are made by index through the callback, which therefore keeps its own copy of the
    // entries, in the same order as the ids given beside it.
    return new SliverLibraryRowGroup(
        QStringLiteral("library-section:playlists"), sectionEntryIds(entries), [this, entries](int index) {
            const AppLocalizations &l10n = appLocalizations();
            const LibraryEntry &entry = entries.at(index);
            // If the service does not know the id, a bare playlist made of the entry's id and
            // title stands in, so the artwork and the options sheet still have one to work with.
            // The count is taken from the entry instead, and a missing count reads as 0.
            const Playlist playlist = demoPlaylistService().byId(entry.id).value_or(Playlist(entry.id, entry.title));
            const QString count = l10n.libraryPlaylistItemCount(entry.itemCount.value_or(0));
            LibraryListRowData row{
                .title = entry.title,
                .subtitle = count,
                .semanticLabel = l10n.libraryPlaylistRowSemantic(entry.title, count),
                .onTap = [id = entry.id] { goOrReplace(playlistLocation(id)); },
                .leading = new PlaylistArtwork(playlistDisplayItems(playlist), T::playlistArtSize, T::playlistArtRadius),
                .onMore =
                    [this, playlist] {
                        // The sheet calls back later, when the user may already have left this
                        // screen. The guarded pointer turns the refresh into nothing in that case
                        // instead of calling into a deleted widget.
                        QPointer<LibrarySectionScreen> self(this);
                        startReportingFailure(PlaylistOptionsSheet::show(
                                                  this, playlist,
                                                  [self] {
                                                      if (self)
                                                          self->refresh();
                                                  },
                                                  demoPlaylistService()),
                                              QStringLiteral("playlist options"));
                    },
            };
            auto *widget = new LibraryListRow(std::move(row));
            widget->setObjectName(QStringLiteral("library-playlist-") + entry.id);
            return widget;
        });
}

// Used for any section whose visible entries are all songs, so the focus scope carries the section
// id. Each row's handler has its own entry and needs no lookup like the grid's. The spoken label
// leaves out the separator when there is no subtitle, so it does not end in a dangling one.
QWidget *LibrarySectionScreen::buildSongRows(const QList<LibraryEntry> &entries)
{
    return new SliverLibraryRowGroup(
        QStringLiteral("library-section:") + m_section, sectionEntryIds(entries), [this, entries](int index) {
            const LibraryEntry &entry = entries.at(index);
            LibraryListRowData row{
                .title = entry.title,
                .subtitle = entry.subtitle,
                .semanticLabel = entry.subtitle.isEmpty() ? entry.title : entry.title + QString(appLocalizations().detailListSeparator) + entry.subtitle,
                .onTap = [this, entry] { openLibraryEntry(this, entry); },
                .artSeed = entry.artSeed,
                .artworkUrl = entry.artworkUrl,
                .placeholder = libraryIcon(62571),
            };
            auto *widget = new LibraryListRow(std::move(row));
            widget->setObjectName(QStringLiteral("library-song-") + entry.id);
            return widget;
        });
}

// Unlike the playlist and song rows, these are all built at once, in a plain column. Each is
// tagged with its entry id inside the focus scope, and that tag is what rebuild() uses to bring
// the focus back.
QWidget *LibrarySectionScreen::buildContinueList(const QList<LibraryEntry> &entries)
{
    using T = LibrarySectionScreenTokens;
    const AppLocalizations &l10n = appLocalizations();
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("library-section:continue-watching"));
    SectionFocusScope::attach(list, QStringLiteral("library-section:continue-watching"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const LibraryEntry &entry : entries) {
        auto *row = new MediaFocusable;
        row->setObjectName(QStringLiteral("library-resume-") + entry.id);
        row->setRadius(T::resumeRowRadius);
        // 78 is also the height of the artwork. It is a minimum because the title may wrap and
        // need more room.
        row->setMinimumHeight(T::resumeRowMinHeight);
        const QString subtitle = localizeDigits(entry.subtitle, l10n);
        row->setSemanticLabel(l10n.libraryResumeSemantic(entry.title, subtitle));
        row->setOnActivate([this, entry] { resume(entry); });
        auto *content = new QWidget;
        auto *line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(T::resumeGap);
        // An entry without a stored progress is drawn as not started, with 0; resume() uses the
        // same default.
        auto *art = new ResumeArtwork(entry.progress.value_or(0));
        art->setSource(entry.artworkUrl, entry.artSeed, MediaShape::square, libraryIcon(63344), T::resumeArtRadius);
        art->setFixedSize(T::resumeArt);
        line->addWidget(art);
        auto *texts = new QVBoxLayout;
        texts->addStretch();
        auto *title = new GlassLabel(entry.title, T::resumeTitleSize, QFont::DemiBold);
        title->setLines(GlassLabel::Lines::wrap);
        texts->addWidget(title);
        auto *second = new GlassLabel(subtitle, T::resumeSubtitleSize);
        second->setAlpha(T::resumeSubtitleAlpha);
        texts->addWidget(second);
        texts->addStretch();
        line->addLayout(texts, 1);
        row->setChild(content);
        SectionFocusItem::tag(row, entry.id);
        // The padding goes on both sides of every row: 8 before the first and after the last, and
        // 8 + 8 = 16 between two neighbours.
        column->addSpacing(T::resumeRowPadding);
        column->addWidget(row);
        column->addSpacing(T::resumeRowPadding);
    }
    return list;
}

// Resuming needs the full media item. When the id does not resolve to one, the entry is opened
// like any other, without a position.
void LibrarySectionScreen::resume(const LibraryEntry &entry)
{
    const std::optional<MediaItem> item = resolveLibraryItem(entry.id);
    if (!item) {
        openLibraryEntry(this, entry);
        return;
    }
    resumeLibraryItem(this, *item, entry.progress.value_or(0));
}

// Reached when the section has no entries at all, not when a filter hides them. Playlists offer
// the same creation flow as the header button, the other known sections lead to the explore page,
// and an unknown section id gets a message without an action.
QWidget *LibrarySectionScreen::buildEmptyState()
{
    const AppLocalizations &l10n = appLocalizations();
    const auto browse = [] { goOrReplace(QStringLiteral("/explore")); };
    LibraryEmptyState *state = nullptr;
    if (m_section == kSectionContinue) {
        state = new LibraryEmptyState(libraryIcon(63344), l10n.libraryContinueEmptyTitle, l10n.libraryContinueEmptyMessage,
                                      {l10n.libraryBrowse, browse, GlassGlyph::none, true});
    } else if (m_section == kSectionMyList) {
        state = new LibraryEmptyState(libraryIcon(62442), l10n.libraryMyListEmptyTitle, l10n.libraryMyListEmptyMessage,
                                      {l10n.libraryBrowse, browse, GlassGlyph::none, true});
    } else if (m_section == kSectionLikes) {
        state = new LibraryEmptyState(libraryIcon(62531), l10n.libraryLikesEmptyTitle, l10n.libraryLikesEmptyMessage,
                                      {l10n.libraryBrowse, browse, GlassGlyph::none, true});
    } else if (m_section == kSectionPlaylists) {
        state = new LibraryEmptyState(
            libraryIcon(63270), l10n.libraryPlaylistsEmptyTitle, l10n.libraryPlaylistsEmptyMessage,
            {l10n.libraryNewPlaylist,
             [this] { startReportingFailure(createPlaylistFlow(this), QStringLiteral("new playlist")); },
             libraryIcon(62601), true});
    } else {
        state = new LibraryEmptyState(libraryIcon(63608), l10n.libraryNoResultsTitle, l10n.libraryNoResultsMessage);
    }
    state->setObjectName(QStringLiteral("library-section-empty"));
    return state;
}

QWidget *LibrarySectionScreen::buildShimmer(int padding) const
{
    using T = LibrarySectionScreenTokens;
    // The blocks have the size of the artwork that follows, 140 by 78 for continue watching and 48
    // by 48 as for playlists, so the rows move little when the real ones arrive.
    const QSize block = m_section == kSectionContinue ? T::shimmerResumeBlock : T::shimmerBlock;
    auto *shimmer = new QWidget;
    shimmer->setObjectName(QStringLiteral("library-section-shimmer"));
    auto *column = new QVBoxLayout(shimmer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < T::shimmerRows; ++i) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(padding, T::shimmerRowPadding, padding, T::shimmerRowPadding);
        row->setSpacing(T::shimmerGap);
        row->addWidget(new ShimmerPlaceholder(block.width(), block.height(), ShimmerShape::block, T::shimmerRadius));
        auto *lines = new QVBoxLayout;
        lines->setSpacing(T::shimmerLineGap);
        lines->addStretch();
        lines->addWidget(new ShimmerPlaceholder(160, T::shimmerLineHeight, ShimmerShape::line));
        // The second line stands for the subtitle and is shorter: 160 * 0.6 = 96.
        lines->addWidget(new ShimmerPlaceholder(160 * T::shimmerShortLine, T::shimmerLineHeight, ShimmerShape::line));
        lines->addStretch();
        row->addLayout(lines, 1);
        column->addLayout(row);
    }
    return shimmer;
}

}

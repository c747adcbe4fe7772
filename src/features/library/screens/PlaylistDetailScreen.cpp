/*
 * Shows one playlist by its id, taken from the local service or, if it is not there, from a lookup
 * that also asks the playlist repository. The constructor draws a first page and starts lookUp(),
 * which finds the active profile and then the server's playlist, with a rebuild after each step.
 * No playlist is shown before the profile is known, because items() filters by it. The list, the
 * hero and playback all take their items through items(), so removed and restricted titles are
 * left out of each alike. Changes of the local service rebuild the page directly, and the
 * coroutines check that the screen still exists after waiting.
 */
#include "PlaylistDetailScreen.h"

#include "core/l10n/BidiText.h"
#include "core/focus/DpadInitialFocus.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/navigation/ScrollMemory.h"
#include "core/theme/CardMetrics.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/sheets/AppDialog.h"
#include "core/widgets/states/LibraryEmptyState.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/details/data/DetailFormatters.h"
#include "features/library/data/MergedPlaylists.h"
#include "features/library/data/PlaylistDisplayItems.h"
#include "features/library/data/PlaylistMirror.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/data/RemotePlaylistService.h"
#include "features/library/widgets/AddToPlaylistSheet.h"
#include "features/library/widgets/LibraryActionSheet.h"
#include "features/library/widgets/LibraryIcons.h"
#include "features/library/widgets/LibraryListRow.h"
#include "features/library/widgets/LibraryPageHeader.h"
#include "features/library/widgets/LibraryRowGroup.h"
#include "features/library/widgets/PlaylistArtwork.h"
#include "features/library/widgets/PlaylistOptionsSheet.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"

#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {
namespace {

// A deleted playlist's page leaves the history: back to the playlists when the user came
// from them, otherwise the playlists take the page's place. Back never returns to it.
void leaveDeletedPlaylist()
{
    const QString playlists = QStringLiteral("/library/playlists");
    HistoryService &history = appHistory();
    // The entry before the current one decides. With /library, /library/playlists and this page in
    // the history, the previous entry matches and one step back is enough; coming from /explore it
    // does not, and the page is replaced. The test is on the prefix, so a playlists location with
    // a query counts too.
    if (const std::optional<QString> previous = history.entryAt(history.index() - 1);
        previous && previous->startsWith(playlists))
        history.back();
    else
        appReplace(playlists);
}

// Items without a known length are missing from the map and add nothing. With no lengths at all
// the total is 0, which buildHero() takes as a sign to leave it out.
std::chrono::milliseconds playlistTotal(const QHash<QString, std::chrono::milliseconds> &durations)
{
    std::chrono::milliseconds total{0};
    for (const std::chrono::milliseconds length : durations)
        total += length;
    return total;
}

}

PlaylistDetailScreen::PlaylistDetailScreen(QString playlistId, QWidget *parent)
    : QWidget(parent), m_id(std::move(playlistId))
{
    setObjectName(QStringLiteral("playlist-detail"));
    m_pageTitle = new PageTitle(this, appLocalizations().libraryTitle);
    m_scroll = pageScrollArea(QStringLiteral("playlist-scroll"), this);
    // With the bar always there, a page that grows past the viewport, as when the list follows the
    // spinner, does not lose width to it.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The page paints the glass background itself: being opaque, it scrolls by moving
    // the pixels already on screen and painting only the strip that comes into view.
    auto *content = new GlassScaffold;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, PlaylistDetailScreenTokens::bottomClearance);
    m_column->setSpacing(0);
    m_column->addStretch(1);
    setScrollContent(m_scroll, content);
    // The id is read from the member because the argument has been moved into it. It is part of
    // the key, so each playlist remembers its own position.
    new ScrollMemory(m_scroll, QStringLiteral("playlist-") + m_id + QStringLiteral("-scroll"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    // Decided once, before the first page is built: only a playlist that is not held locally at
    // this point is looked up on the server. One that is local now and deleted later does not
    // start a lookup.
    m_serverLookup = !demoPlaylistService().byId(m_id);
    // A plain rebuild is enough here, since playlist() asks the service afresh each time and no
    // copy of a local playlist is kept.
    connect(&demoPlaylistService(), &ChangeNotifier::changed, this, &PlaylistDetailScreen::rebuild);
    rebuild();
    // The coroutine runs at once up to its first wait and may rebuild the page, so the column and
    // the first page have to exist before it starts.
    startReportingFailure(lookUp(), QStringLiteral("playlist lookup"));
    DpadInitialFocus::attach(this);
}

// Each wait can outlast the screen. The guarded pointer is therefore tested after every co_await,
// before any member is touched; this would otherwise point to a deleted widget.
QCoro::Task<void> PlaylistDetailScreen::lookUp()
{
    QPointer<PlaylistDetailScreen> self(this);
    auto resolving = resolveActiveProfile();
    const std::optional<Profile> profile = co_await std::move(resolving);
    if (!self)
        co_return;
    // Having no profile is an answer too, so m_profileKnown is set apart from the value. Both must
    // be in place before the rebuild, which shows a local playlist from here on.
    m_profile = profile;
    m_profileKnown = true;
    rebuild();
    if (!m_serverLookup)
        co_return;
    std::optional<Playlist> found;
    try {
        // A failure here is caught and leaves found empty, the same result as a playlist that does
        // not exist. Failures of the profile step above are not caught and go to the reporting set
        // up in the constructor.
        auto fetching = resolveMergedPlaylist(demoPlaylistService(), appPlaylistRepository(), m_id);
        found = co_await std::move(fetching);
    } catch (const std::exception &) {
        // Not reachable or not readable: the page says the playlist is not found.
    }
    if (!self)
        co_return;
    // Set after a failed lookup as well, so that the page can tell a finished search from one
    // still under way. The rebuild has to come after both.
    m_serverPlaylist = found;
    m_serverDone = true;
    rebuild();
}

// The local copy wins whenever there is one, even if the server's has been loaded, so edits made
// on this device are what the page shows.
std::optional<Playlist> PlaylistDetailScreen::playlist() const
{
    if (std::optional<Playlist> local = demoPlaylistService().byId(m_id))
        return local;
    return m_serverPlaylist;
}

// The removed ids are taken out here because the server's copy in m_serverPlaylist is not edited:
// after one removal from 10 items it still holds 10, and 9 go on to the profile filter. An empty
// result may thus mean an empty playlist, or one whose items are all removed or restricted.
QList<MediaItem> PlaylistDetailScreen::items() const
{
    const std::optional<Playlist> shown = playlist();
    if (!shown)
        return {};
    QList<MediaItem> kept;
    for (const MediaItem &item : playlistDisplayItems(*shown)) {
        if (!m_removed.contains(item.id()))
            kept << item;
    }
    return filterItemsForProfile(kept, m_profile);
}

// Songs and podcasts can be played in a row; other kinds are listed but skipped by playback. Of 10
// items with 2 artists, 8 are played.
QList<MediaItem> PlaylistDetailScreen::tracks() const
{
    QList<MediaItem> playable;
    for (const MediaItem &item : items()) {
        if (item.kind() == MediaKind::song || item.kind() == MediaKind::podcast)
            playable << item;
    }
    return playable;
}

// A width of 0, before any layout, is replaced by the desktop width.
int PlaylistDetailScreen::sidePadding() const
{
    return qRound(CardMetrics::horizontalPaddingFor(width() > 0 ? width() : CardMetrics::kDesktopWidth));
}

void PlaylistDetailScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The page is rebuilt when the width crosses the limit between the narrow and the wide form,
    // not for every step of a drag. rebuild() stores the new form in m_wide, so the next event
    // compares against it.
    if ((event->size().width() >= PlaylistDetailScreenTokens::wideFrom) != m_wide)
        rebuild();
}

void PlaylistDetailScreen::rebuild()
{
    // Comes first because buildHero() chooses its layout and button widths by it.
    m_wide = width() >= PlaylistDetailScreenTokens::wideFrom;
    // The focus is remembered by object name, since the widget is about to be replaced. A focused
    // widget without a name gives an empty string, and nothing is restored.
    const QString focused =
        focusWidget() && m_page && m_page->isAncestorOf(focusWidget()) ? focusWidget()->objectName() : QString();
    // Rebuilt from inside a button's own handler: the old page goes later.
    if (m_page) {
        m_column->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    // Until the profile is known even a local playlist is held back, so that titles the profile
    // may not see do not appear for a moment.
    const std::optional<Playlist> shown = m_profileKnown ? playlist() : std::nullopt;
    m_page = shown ? buildPage(*shown) : buildNotFound();
    m_pageTitle->setPageTitle(shown ? shown->name() : QString(appLocalizations().libraryTitle));
    m_column->insertWidget(0, m_page);
    if (!focused.isEmpty()) {
        // Finds the widget with the same role in the new page: the focus on playlist-shuffle goes
        // to the new shuffle button. A name that no longer exists, such as that of a removed
        // track's row, is passed over.
        if (auto *again = m_page->findChild<QWidget *>(focused))
            again->setFocus(Qt::OtherFocusReason);
    }
}

QWidget *PlaylistDetailScreen::buildToolbar(const QString &pageName, QList<QWidget *> actions)
{
    auto *header = new LibraryPageHeader(QString(), QString(), QStringLiteral("library:playlist:%1:toolbar").arg(m_id),
                                         sidePadding(), [] { appBack(QStringLiteral("/library/playlists")); },
                                         std::move(actions));
    // The header is given no title text, as the hero shows the name in large type. Describing the
    // back button with the name lets a screen reader still say which page this is.
    header->backButton()->setAccessibleDescription(pageName);
    return header;
}

QWidget *PlaylistDetailScreen::buildNotFound()
{
    using T = PlaylistDetailScreenTokens;
    const AppLocalizations &l10n = appLocalizations();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("playlist-not-found"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildToolbar(l10n.libraryTitle, {}));
    // Stands for both waiting and missing. The message that the playlist does not exist has to
    // wait until the profile and any server lookup are settled, or a slow answer would look like a
    // deleted playlist.
    if (!m_profileKnown || serverLookupRunning()) {
        auto *spinner = new GlassActivityIndicator(T::spinnerRadius);
        spinner->setObjectName(QStringLiteral("playlist-loading"));
        column->addWidget(spinner, 0, Qt::AlignCenter);
        return page;
    }
    auto *state = new LibraryEmptyState(libraryIcon(63270), l10n.libraryPlaylistNotFoundTitle,
                                        l10n.libraryPlaylistNotFoundMessage,
                                        {l10n.libraryBackToLibrary, [] { goOrReplace(QStringLiteral("/library")); },
                                         GlassGlyph::none, false});
    state->setObjectName(QStringLiteral("playlist-not-found-state"));
    column->addWidget(state);
    return page;
}

QWidget *PlaylistDetailScreen::buildPage(const Playlist &playlist)
{
    using T = PlaylistDetailScreenTokens;
    const AppLocalizations &l10n = appLocalizations();
    // Read once and handed to the hero and the list, so the count, the total length, the artwork
    // and the rows agree with each other.
    const QList<MediaItem> shown = items();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("playlist-page"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *options = new AppIconButton(libraryIcon(62570), l10n.libraryPlaylistOptions);
    options->setObjectName(QStringLiteral("playlist-options"));
    QPointer<PlaylistDetailScreen> self(this);
    // The handler holds the playlist as it was when this page was built; a change in the service
    // builds a new page and with it a new handler. Deletion leaves the page through the callback,
    // as there is nothing left to show here.
    options->setOnPressed([this, self, playlist] {
        startReportingFailure(PlaylistOptionsSheet::show(
                                  this, playlist, [] { leaveDeletedPlaylist(); },
                                  demoPlaylistService(), false),
                              QStringLiteral("playlist options"));
    });
    column->addWidget(buildToolbar(playlist.name(), {options}));

    const int padding = sidePadding();
    auto *hero = buildHero(playlist, shown);
    auto *heroBox = new QVBoxLayout;
    heroBox->setContentsMargins(padding, T::heroTop, padding, 0);
    heroBox->addWidget(hero);
    column->addLayout(heroBox);

    QWidget *body = nullptr;
    // Also true when the playlist has items but every one is removed or kept from this profile, so
    // the message is about what can be shown, not about what is stored.
    if (shown.isEmpty()) {
        body = new LibraryEmptyState(libraryIcon(62572), l10n.libraryNoSongsTitle, l10n.libraryNoSongsMessage,
                                     {l10n.libraryBrowse, [] { goOrReplace(QStringLiteral("/explore")); },
                                      libraryIcon(62629), false});
        body->setObjectName(QStringLiteral("playlist-empty"));
    } else {
        body = buildTracks(shown, playlist);
    }
    auto *bodyBox = new QVBoxLayout;
    bodyBox->setContentsMargins(padding, T::listTop, padding, 0);
    bodyBox->addWidget(body);
    column->addLayout(bodyBox);
    return page;
}

QWidget *PlaylistDetailScreen::buildHero(const Playlist &playlist, const QList<MediaItem> &shown)
{
    using T = PlaylistDetailScreenTokens;
    const AppLocalizations &l10n = appLocalizations();
    // Adds up the shown items alone, so the length fits the count beside it.
    const std::chrono::milliseconds total = playlistTotal(playlistItemDurations(playlist, shown));
    QString subtitle = l10n.libraryPlaylistItemCount(shown.size());
    if (total.count() > 0)
        subtitle += factSeparator(l10n) + formatVideoDuration(total, l10n);

    auto *hero = new QWidget;
    hero->setObjectName(QStringLiteral("playlist-hero"));
    auto *title = new GlassLabel(playlist.name(), T::titleSize, QFont::Bold);
    title->setObjectName(QStringLiteral("playlist-title"));
    title->setLines(GlassLabel::Lines::wrap);
    auto *second = new GlassLabel(subtitle, T::subtitleSize);
    second->setObjectName(QStringLiteral("playlist-subtitle"));
    second->setAlpha(T::subtitleAlpha);
    second->setLines(GlassLabel::Lines::wrap);

    // Asks for playable tracks rather than shown items: a playlist of artists alone has rows, but
    // both buttons stay disabled.
    const bool canPlay = !tracks().isEmpty();
    auto *buttons = new QWidget;
    SectionFocusScope::attach(buttons, QStringLiteral("library:playlist:%1:actions").arg(m_id));
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(T::buttonGap);
    // The references it captures are good only while this method runs, which is enough, as both
    // calls are made right below. The press handler outlives it and so copies what it needs, this
    // and shuffle.
    const auto addButton = [&](const QString &name, const QString &label, int icon, bool primary, bool shuffle) {
        auto *button = new AppButton(label);
        button->setObjectName(name);
        button->setLeadingGlyph(libraryIcon(icon));
        if (primary)
            button->setStyle(AppButtonStyle::primary);
        // A kit button without a callback is disabled.
        if (canPlay)
            button->setOnPressed([this, shuffle] { play(shuffle); });
        // The tag is the name without its prefix: playlist-shuffle becomes shuffle.
        SectionFocusItem::tag(button, name.mid(QStringLiteral("playlist-").size()));
        // In the wide form the buttons have a fixed width. In the narrow form each gets a stretch
        // of 1, so the two share the row equally.
        if (m_wide)
            button->setFixedWidth(T::buttonWidth);
        else
            button->setExpand(true);
        buttonRow->addWidget(button, m_wide ? 0 : 1);
    };
    addButton(QStringLiteral("playlist-play"), l10n.libraryPlay, 62600, true, false);
    addButton(QStringLiteral("playlist-shuffle"), l10n.libraryShuffle, 62633, false, true);

    if (m_wide) {
        auto *row = new QHBoxLayout(hero);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(T::wideGap);
        // The artwork is aligned to the bottom and the texts have a stretch above them, so a short
        // text block ends level with the artwork.
        row->addWidget(new PlaylistArtwork(shown, T::wideArtwork, T::artworkRadius), 0, Qt::AlignBottom);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addStretch();
        title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        second->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        texts->addWidget(title);
        texts->addSpacing(T::wideTitleGap);
        texts->addWidget(second);
        texts->addSpacing(T::wideButtonsGap);
        // Added after both buttons, so the spare width falls behind them and they stay at the
        // leading edge.
        buttonRow->addStretch();
        texts->addWidget(buttons);
        row->addLayout(texts, 1);
        return hero;
    }
    // With a width of 400 and a padding of 16, 400 - 32 = 368 is available. The artwork takes its
    // fraction of that, held between the two limits; when the padding uses up the whole width,
    // available is 0 and the smallest size applies.
    const int available = std::max(0, width() - 2 * sidePadding());
    const int artSize = std::clamp(int(available * T::narrowArtworkFraction), T::narrowArtworkMin, T::narrowArtworkMax);
    auto *column = new QVBoxLayout(hero);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PlaylistArtwork(shown, artSize, T::artworkRadius), 0, Qt::AlignHCenter);
    column->addSpacing(T::narrowGap);
    title->setAlignment(Qt::AlignCenter);
    second->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(T::narrowTitleGap);
    column->addWidget(second);
    column->addSpacing(T::narrowGap);
    column->addWidget(buttons);
    return hero;
}

// ids and rows grow together, so the same index means the same track in both. The object name
// carries the item id, which lets rebuild() find the row again.
QWidget *PlaylistDetailScreen::buildTracks(const QList<MediaItem> &shown, const Playlist &playlist)
{
    const AppLocalizations &l10n = appLocalizations();
    const QHash<QString, std::chrono::milliseconds> durations = playlistItemDurations(playlist, shown);
    QStringList ids;
    QList<QWidget *> rows;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const MediaItem &item = shown.at(i);
        std::optional<QString> trailing;
        // A track of unknown length gets no trailing text rather than a zero.
        if (const auto length = durations.constFind(item.id()); length != durations.cend())
            trailing = formatTrackDuration(*length, l10n);
        // Position counts from 0 and the spoken label from 1, so the first row has position 0 and
        // is announced as 1. Both follow the shown items, and removed or restricted ones leave no
        // gap in the numbers.
        LibraryListRowData data{
            .title = item.title(),
            .subtitle = item.subtitle(),
            .semanticLabel = l10n.libraryTrackSemantic(i + 1, item.title()),
            .onTap = [this, item] { openMediaItem(this, item); },
            .artSeed = item.artSeed(),
            .artworkUrl = item.artworkUrl(),
            .placeholder = libraryIcon(62571),
            .roundArtwork = item.kind() == MediaKind::artist,
            .position = int(i),
            .trailingText = trailing,
            .onMore = [this, item] { startReportingFailure(showTrackOptions(item), QStringLiteral("track options")); },
        };
        auto *row = new LibraryListRow(std::move(data));
        row->setObjectName(QStringLiteral("playlist-track-") + item.id());
        ids << item.id();
        rows << row;
    }
    return new LibraryRowGroup(QStringLiteral("library:playlist:") + m_id, ids, rows);
}

void PlaylistDetailScreen::play(bool shuffle)
{
    // The tracks are read again at the press instead of being kept from the build. The check for
    // an empty list covers the case that none are left by then.
    const QList<MediaItem> playable = tracks();
    if (playable.isEmpty())
        return;
    GatedPlayOptions options;
    options.shuffle = shuffle;
    playThroughGatedEntry(this, playable, options);
}

// The item is taken by value, which puts a copy into the coroutine. The row that started it may be
// deleted by a rebuild while the sheet is open, and its handler's copy with it.
QCoro::Task<void> PlaylistDetailScreen::showTrackOptions(MediaItem item)
{
    const AppLocalizations &l10n = appLocalizations();
    QPointer<PlaylistDetailScreen> self(this);
    // The answer is the position of the action in this list: 0 adds, anything else goes to the
    // removal. A new or moved action needs the test below changed with it. No answer means the
    // sheet was closed without a choice.
    auto sheet = LibraryActionSheet::show(
        this, item.title(),
        {LibraryAction{QStringLiteral("track-option-add"), l10n.libraryAddToPlaylistTitle, libraryIcon(63568)},
         LibraryAction{QStringLiteral("track-option-remove"), l10n.libraryRemoveFromPlaylist, libraryIcon(62660), true}},
        l10n.libraryCancel);
    const std::optional<int> chosen = co_await std::move(sheet);
    if (!self || !chosen)
        co_return;
    if (*chosen == 0) {
        auto adding = AddToPlaylistSheet::show(this, item);
        co_await std::move(adding);
    } else {
        auto removing = confirmRemove(item);
        co_await std::move(removing);
    }
}

QCoro::Task<void> PlaylistDetailScreen::confirmRemove(MediaItem item)
{
    const AppLocalizations &l10n = appLocalizations();
    // The playlist can disappear while the options are open; then there is no name to ask about
    // and nothing to remove from.
    const std::optional<Playlist> current = playlist();
    if (!current)
        co_return;
    QPointer<PlaylistDetailScreen> self(this);
    auto asking = AppDialog::show(this, l10n.libraryRemoveItemTitle(item.title()),
                                  l10n.libraryRemoveItemMessage(current->name()),
                                  {GlassDialogAction{.label = l10n.libraryCancel, .value = false},
                                   GlassDialogAction{.label = l10n.libraryRemove, .destructive = true, .value = true}});
    const QVariant answer = co_await std::move(asking);
    // The screen is tested before the answer is used. A dialog closed without a button gives an
    // invalid value, which reads as false, the same as Cancel.
    if (!self || !answer.toBool())
        co_return;
    // Looked up after the answer, because the local service may have changed while the dialog was
    // open.
    const bool local = demoPlaylistService().byId(m_id).has_value();
    if (!local) {
        // The loaded server copy stays as it is, so the id is noted and the page rebuilt at once,
        // without waiting for the request. A local playlist needs no such mark, as the page
        // follows the service.
        m_removed.insert(item.id());
        rebuild();
        // Without a repository there is no server to tell, so the removal ends with the item
        // hidden on this screen. A local playlist skips this test and goes on to the call below
        // even when there is no repository.
        if (!appPlaylistRepository())
            co_return;
    }
    auto removing = removePlaylistItem(demoPlaylistService(), appPlaylistRepository(), m_id, item.id());
    co_await std::move(removing);
}

}

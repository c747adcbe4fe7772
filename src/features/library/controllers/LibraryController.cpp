/*
 * Loads the rows of one library section and publishes them with loading and error state. A
 * criteria change, a refresh or a switch of the active profile ends up in load(), which picks a
 * loader by the criteria's flags, waits for it and stores the result only if no later load or
 * disposal has happened meanwhile. The loaders are free coroutines that take their arguments by
 * value and never touch the controller, so they can finish harmlessly after it is gone. Failures
 * become an error key instead of leaving load() as standard exceptions.
 */
#include "LibraryController.h"

#include "core/data/ActiveProfile.h"
#include "core/history/WatchHistoryStore.h"
#include "core/library/LibraryItemResolver.h"
#include "core/library/LikesLoader.h"
#include "core/library/WatchlistLoader.h"
#include "core/storage/KeyValueStore.h"
#include "core/utils/StableHash.h"
#include "core/utils/UncaughtErrors.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/library/data/MergedPlaylists.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/data/RemotePlaylistService.h"

#include <QLoggingCategory>
#include <QPointer>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcLibraryController, "zel.library.controller")

using ProfileResolver = LibraryController::ProfileResolver;

// Keeps the store's order and drops entries whose id resolves to no item or whose item the profile
// may not see. The history is read before the profile is awaited, so both the list and its filter
// belong to this one load.
QCoro::Task<QList<LibraryEntry>> continueWatchingEntries(QString profileId, ProfileResolver resolveProfile)
{
    const WatchHistoryStore store(appPreferences());
    const QList<WatchHistoryEntry> history = store.continueEntries(profileId);
    auto resolving = resolveProfile();
    const std::optional<Profile> profile = co_await std::move(resolving);
    QList<LibraryEntry> entries;
    for (const WatchHistoryEntry &entry : history) {
        // As on the library's hub: an id that names no known title is not offered.
        const std::optional<MediaItem> item = store.resolveHistoryItem(entry.mediaId);
        if (!item || isBlockedForProfile(*item, profile))
            continue;
        entries << LibraryEntry::fromHistory(entry);
    }
    co_return entries;
}

// Liked rows the profile may see, with the premium mark of the item behind them; a row
// whose item is unknown stays as it came.
QCoro::Task<QList<LibraryEntry>> likedEntries(QString profileId, ProfileResolver resolveProfile)
{
    auto loading = loadLikedItems(profileId);
    const QList<LibraryEntry> liked = co_await std::move(loading);
    auto resolving = resolveProfile();
    const std::optional<Profile> profile = co_await std::move(resolving);
    QList<LibraryEntry> entries;
    // Iterates by value because the premium mark is written into the row before it is appended;
    // the loaded list is const.
    for (LibraryEntry entry : liked) {
        if (const std::optional<MediaItem> item = resolveLibraryItem(entry.id)) {
            if (isBlockedForProfile(*item, profile))
                continue;
            entry.isPremium = item->isPremium();
        }
        entries << entry;
    }
    co_return entries;
}

// Saved titles arrive as full media items, so the whole list goes through the profile filter at
// once and no id has to be resolved.
QCoro::Task<QList<LibraryEntry>> myListEntries(QString profileId, ProfileResolver resolveProfile)
{
    auto loading = loadWatchlist(profileId);
    const QList<MediaItem> saved = co_await std::move(loading);
    auto resolving = resolveProfile();
    const std::optional<Profile> profile = co_await std::move(resolving);
    QList<LibraryEntry> entries;
    for (const MediaItem &item : filterItemsForProfile(saved, profile))
        entries << LibraryEntry::fromItem(item);
    co_return entries;
}

// Turns local and service playlists into library rows. Setting itemCount matters beyond display:
// openLibraryEntry tests it to tell a playlist row from a media row, so the song kind given here
// does not decide where a tap leads. The art seed is hashed from the id, so renaming a playlist
// keeps its seed.
QCoro::Task<QList<LibraryEntry>> playlistEntries()
{
    auto loading = loadMergedPlaylists(demoPlaylistService(), appPlaylistRepository());
    const QList<Playlist> playlists = co_await std::move(loading);
    QList<LibraryEntry> entries;
    for (const Playlist &playlist : playlists) {
        entries << LibraryEntry{
            .id = playlist.id(),
            .title = playlist.name(),
            .artSeed = stableStringHash(playlist.id()),
            .kind = MediaKind::song,
            .routeId = playlist.id(),
            .itemCount = playlist.itemIds().size(),
        };
    }
    co_return entries;
}

// Picks one loader; if several flags were set, the first in this order would win, so likes
// together with myList gives the likes. The profile id is read once here and handed on as a copy,
// which keeps a running load on the profile it started with.
QCoro::Task<QList<LibraryEntry>> sectionEntries(LibraryCriteria criteria, ProfileResolver resolveProfile)
{
    const QString profileId = activeProfileId().value();
    std::optional<QCoro::Task<QList<LibraryEntry>>> loading;
    if (criteria.continueWatching)
        loading.emplace(continueWatchingEntries(profileId, std::move(resolveProfile)));
    else if (criteria.likes)
        loading.emplace(likedEntries(profileId, std::move(resolveProfile)));
    else if (criteria.myList)
        loading.emplace(myListEntries(profileId, std::move(resolveProfile)));
    else if (criteria.playlists)
        loading.emplace(playlistEntries());
    // Default criteria select no loader and give an empty list, which counts as a successful load
    // and not as an error.
    if (!loading)
        co_return QList<LibraryEntry>();
    co_return co_await std::move(*loading);
}

}

// An empty resolver is replaced by resolveActiveProfile, so the loaders can call m_resolveProfile
// without testing it.
LibraryController::LibraryController(ProfileResolver resolveProfile, QObject *parent)
    : ChangeNotifier(parent), m_resolveProfile(resolveProfile ? std::move(resolveProfile) : ProfileResolver(resolveActiveProfile))
{
    connect(&activeProfileId(), &ChangeNotifier::changed, this, [this] {
        // With default criteria there is no list to reload, so a profile switch is ignored. A slot
        // cannot await, so the task is handed to startReportingFailure.
        if (!m_disposed && !m_criteria.isDefault())
            startReportingFailure(refresh(), QStringLiteral("library reload"));
    });
}

// Equality is tested against the last criteria applied, even if their load failed, so trying again
// after an error takes refresh(). The member is set before load() runs because load() reads the
// criteria from there.
QCoro::Task<void> LibraryController::applyCriteria(LibraryCriteria criteria)
{
    if (criteria == m_criteria)
        co_return;
    m_criteria = criteria;
    auto loading = load();
    co_await std::move(loading);
}

QCoro::Task<void> LibraryController::refresh() { return load(); }

// Three things have to stop: the flag silences notify() and turns later loads into no-ops,
// advancing the generation voids a load that is still waiting, and the disconnect ends the
// reaction to profile switches.
void LibraryController::dispose()
{
    m_disposed = true;
    m_generation.advance();
    disconnect(&activeProfileId(), nullptr, this, nullptr);
}

void LibraryController::notify()
{
    if (!m_disposed)
        emit changed();
}

// Announces twice: once when loading starts, with the old rows still in place and the old error
// cleared, and once when the result is stored. A superseded load returns without touching the
// state, because the newer one now owns the loading flag and will reset it.
QCoro::Task<void> LibraryController::load()
{
    if (m_disposed)
        co_return;
    const GenerationToken generation = m_generation.advance();
    // The controller may be deleted while this coroutine is suspended. After the await, this
    // pointer must be tested before any member is used.
    const QPointer<LibraryController> self(this);
    m_loading = true;
    m_errorKey.reset();
    notify();
    // Stays empty when the load throws, which tells a failure apart from a section that loaded and
    // has no rows.
    std::optional<QList<LibraryEntry>> loaded;
    try {
        auto loading = sectionEntries(m_criteria, m_resolveProfile);
        loaded = co_await std::move(loading);
    } catch (const std::exception &failure) {
        qCDebug(lcLibraryController) << "the library section did not load:" << failure.what();
    }
    // A newer load, a disposal or the controller's end makes this result void.
    if (!self || !generation.isCurrent())
        co_return;
    // A failure clears the rows as well as setting the error key, so rows of an earlier load are
    // not shown beside an error.
    m_entries = loaded.value_or(QList<LibraryEntry>());
    if (!loaded)
        m_errorKey = kGenericError;
    // All state is final before the announcement, so a listener that reads entries, error and
    // loading flag sees one consistent result.
    m_loading = false;
    notify();
}

}

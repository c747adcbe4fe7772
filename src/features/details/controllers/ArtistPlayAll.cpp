/*
 * Starts an artist's tracks from the first catalogue page and then extends the running queue page
 * by page. playAll() passes the queue to m_play, and appendRemainingPages() later adds to the
 * playback controller's queue, checking before each page that it is still the same one. Both get
 * their tracks from fetchPage(), which filters them for the profile. Since each await may outlast
 * this object, the coroutines hold a weak reference to m_alive and test it before touching members
 * again.
 */
#include "ArtistPlayAll.h"

#include "core/playback/PlaybackController.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/auth/data/Profile.h"
#include "features/details/data/DetailRepository.h"

#include <QDebug>
#include <QSet>
#include <algorithm>

namespace zel {

ArtistPlayAll::ArtistPlayAll(const DetailRepository &repository, PlaybackController &playback, Play play,
                             ProfileResolver resolveProfile)
    : m_repository(repository), m_playback(&playback), m_play(std::move(play)),
      m_resolveProfile(resolveProfile ? std::move(resolveProfile) : ProfileResolver(resolveActiveProfile))
{
}

// The page's tracks as the active profile may see them; nothing when it fails.
QCoro::Task<std::optional<ArtistCatalogPage>> ArtistPlayAll::fetchPage(QString artistId, int page)
{
    const std::weak_ptr<char> alive = m_alive;
    try {
        QCoro::Task<ArtistCatalogPage> fetch =
            m_repository.fetchArtistCatalog(artistId, page, kPageSize, ArtistCatalogSort::popular, ArtistCatalogType::track);
        ArtistCatalogPage result = co_await std::move(fetch);
        // m_resolveProfile is a member, so it may be read only while the object lives; after the
        // next await only locals are used.
        if (alive.expired())
            co_return std::nullopt;
        QCoro::Task<std::optional<Profile>> resolve = m_resolveProfile();
        const std::optional<Profile> profile = co_await std::move(resolve);
        result.items = filterItemsForProfile(result.items, profile);
        co_return result;
    } catch (const std::exception &e) {
        qDebug() << "artist page" << page << "unavailable:" << e.what();
    }
    co_return std::nullopt;
}

QCoro::Task<void> ArtistPlayAll::playAll(QString artistId, QList<MediaItem> topSongs, bool shuffle)
{
    if (artistId.isEmpty() || m_busy)
        co_return;
    m_busy = true;
    const std::weak_ptr<char> alive = m_alive;
    QCoro::Task<std::optional<ArtistCatalogPage>> fetch = fetchPage(artistId, 1);
    const std::optional<ArtistCatalogPage> first = co_await std::move(fetch);
    if (alive.expired())
        co_return;
    // The flag covers just the wait for page 1, so another play-all can start while later pages
    // are still being appended.
    m_busy = false;
    const bool firstHasItems = first && !first->items.isEmpty();
    const QList<MediaItem> queue = firstHasItems ? first->items : topSongs;
    if (queue.isEmpty())
        co_return;
    m_play(queue, shuffle);
    if (shuffle || !firstHasItems)
        co_return;
    // A count of 12 is cut to 5, so pages 2 to 5 follow; a count of 1 gives a loop that never
    // runs.
    QCoro::Task<void> rest = appendRemainingPages(artistId, std::clamp(first->pageCount(), 1, kMaxPages), queue);
    co_await std::move(rest);
}

QCoro::Task<void> ArtistPlayAll::appendRemainingPages(QString artistId, int lastPage, QList<MediaItem> queued)
{
    const std::weak_ptr<char> alive = m_alive;
    QString anchor = queued.last().id();
    QSet<QString> seen;
    for (const MediaItem &item : queued)
        seen.insert(item.id());
    for (int page = 2; page <= lastPage; ++page) {
        QCoro::Task<std::optional<ArtistCatalogPage>> fetch = fetchPage(artistId, page);
        const std::optional<ArtistCatalogPage> result = co_await std::move(fetch);
        if (alive.expired())
            co_return;
        // The user moved on to something else: the queue is no longer ours to extend.
        if (!m_playback)
            co_return;
        const QList<MediaItem> &upcoming = m_playback->queue().upcoming();
        // The queue counts as unchanged while its current track is one we queued and its last
        // upcoming track is the anchor. After queueing a, b, c the anchor is c; if the user adds
        // x, the end is x and appending stops. An empty upcoming list passes, as the user may have
        // reached the last track.
        if (!seen.contains(m_playback->queue().current().id()) || (!upcoming.isEmpty() && upcoming.last().id() != anchor))
            co_return;
        if (!result || result->items.isEmpty())
            co_return;
        for (const MediaItem &item : result->items) {
            // Skips tracks already queued, for instance one that appears on two pages.
            if (seen.contains(item.id()))
                continue;
            m_playback->addToQueue(item);
            seen.insert(item.id());
        }
        // Read back from the queue, so the next page's check compares against its real end.
        if (!m_playback->queue().upcoming().isEmpty())
            anchor = m_playback->queue().upcoming().last().id();
    }
}

}

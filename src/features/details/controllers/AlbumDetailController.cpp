/*
 * Fills the album page in two stages: the bundle with album, artist and tracks is stored and
 * announced first, then two audio rails arrive on their own. The base class's load() tries
 * primeFromCache() before anything else and reaches loadInternal() only when the cache could not
 * serve the whole page.
 */
#include "AlbumDetailController.h"

#include "AudioRails.h"
#include "DetailSeed.h"
#include "features/details/data/DetailRepository.h"

namespace zel {

AlbumDetailController::AlbumDetailController(QString id, const DetailRepository &repository, QObject *parent)
    : DetailControllerBase(parent), m_id(std::move(id)), m_repository(repository)
{
}

std::optional<MediaItem> AlbumDetailController::seed() const { return detailSeed(m_id, MediaKind::album); }

bool AlbumDetailController::primeFromCache()
{
    const auto bundle = m_repository.peekAlbumBundle(m_id);
    const auto related = m_repository.peekAudioRelated(m_id);
    const auto fans = m_repository.peekAudioFansAlsoLike(m_id);
    // Nothing is assigned before this check, so a partial cache hit leaves the members untouched
    // and load() goes on.
    if (!bundle || !related || !fans)
        return false;
    m_album = bundle->album;
    m_artist = bundle->artist;
    m_tracklist = bundle->tracklist;
    m_related = *related;
    m_fansAlsoLike = *fans;
    return true;
}

QCoro::Task<void> AlbumDetailController::loadInternal(LoadTicket ticket)
{
    QCoro::Task<AlbumBundle> fetch = m_repository.fetchAlbumBundle(m_id);
    const AlbumBundle bundle = co_await std::move(fetch);
    if (!ticket.current())
        co_return;
    m_album = bundle.album;
    m_artist = bundle.artist;
    m_tracklist = bundle.tracklist;
    notify();
    QCoro::Task<void> rails = loadAudioRails(m_repository, bundle.album, storeWhileCurrent(ticket, m_related),
                                             storeWhileCurrent(ticket, m_fansAlsoLike));
    co_await std::move(rails);
}

}

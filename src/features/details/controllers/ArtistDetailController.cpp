/*
 * Loads the artist page once the route's id has been resolved to an artist id. The cache path
 * needs both the bundle and the related artists; the fetch path shows the bundle first and adds
 * the related artists afterwards. An id that doesn't resolve ends in an exception, which the base
 * class's load() keeps as the page's error.
 */
#include "ArtistDetailController.h"

#include "DetailSeed.h"
#include "features/details/data/DetailFormatters.h"
#include "features/details/data/DetailRepository.h"

namespace zel {

ArtistDetailController::ArtistDetailController(QString id, const DetailRepository &repository, QObject *parent)
    : DetailControllerBase(parent), m_id(std::move(id)), m_repository(repository)
{
}

std::optional<MediaItem> ArtistDetailController::seed() const { return detailSeed(m_id, MediaKind::artist); }

bool ArtistDetailController::primeFromCache()
{
    const std::optional<QString> artistId = resolveArtistId(m_id);
    if (!artistId)
        return false;
    const auto bundle = m_repository.peekArtistBundle(*artistId);
    const auto related = m_repository.peekRelatedArtists(*artistId);
    if (!bundle || !related)
        return false;
    m_artist = bundle->artist;
    m_profile = bundle->profile;
    m_topSongs = bundle->topSongs;
    m_facts = bundle->facts;
    m_relatedArtists = *related;
    return true;
}

QCoro::Task<void> ArtistDetailController::loadInternal(LoadTicket ticket)
{
    const std::optional<QString> artistId = resolveArtistId(m_id);
    if (!artistId) {
        // Cleared before the throw so that the page doesn't show an artist beside the error.
        m_artist.reset();
        m_relatedArtists.clear();
        throw UnknownArtistException(m_id);
    }
    QCoro::Task<ArtistBundle> fetch = m_repository.fetchArtistBundle(*artistId);
    const ArtistBundle bundle = co_await std::move(fetch);
    if (!ticket.current())
        co_return;
    m_artist = bundle.artist;
    m_profile = bundle.profile;
    m_topSongs = bundle.topSongs;
    m_facts = bundle.facts;
    notify();
    QCoro::Task<QList<MediaItem>> related = m_repository.fetchRelatedArtists(bundle.artist);
    QList<MediaItem> artists = co_await std::move(related);
    // No notify() is needed here: load() sends one after this coroutine returns, if the ticket is
    // still current.
    if (ticket.current())
        m_relatedArtists = std::move(artists);
}

}

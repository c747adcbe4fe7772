/*
 * Loads a track page in stages: the song and its artist, the tracks of its album if it has one,
 * then two audio rails. Listeners are notified after each stage, so the page fills step by step.
 * The ticket is checked after each await that is followed by a write, as a newer load or disposal
 * may have happened meanwhile. A failed first stage falls back to the finished download, which
 * supplies the song alone.
 */
#include "TrackDetailController.h"

#include "AudioRails.h"
#include "DetailSeed.h"
#include "features/details/data/DetailRepository.h"

namespace zel {

TrackDetailController::TrackDetailController(QString id, const DetailRepository &repository, QObject *parent)
    : DetailControllerBase(parent), m_id(std::move(id)), m_repository(repository)
{
}

std::optional<MediaItem> TrackDetailController::seed() const { return detailSeed(m_id, MediaKind::song); }

bool TrackDetailController::primeFromCache()
{
    const auto bundle = m_repository.peekTrackBundle(m_id);
    if (!bundle)
        return false;
    // Starts as a present but empty list, so a song without an album does not count as a cache
    // miss. With an album id the peek replaces it, and nullopt then means the tracks are not
    // cached.
    std::optional<QList<MediaItem>> tracklist = QList<MediaItem>();
    if (const auto &albumId = bundle->song.albumId())
        tracklist = m_repository.peekAlbumTracklistForTrack(*albumId);
    const auto related = m_repository.peekAudioRelated(m_id);
    const auto fans = m_repository.peekAudioFansAlsoLike(m_id);
    // Fields are assigned only once every part is there; a miss in any one leaves the state as it
    // was.
    if (!tracklist || !related || !fans)
        return false;
    m_song = bundle->song;
    m_artist = bundle->artist;
    m_albumTracklist = *tracklist;
    m_related = *related;
    m_fansAlsoLike = *fans;
    return true;
}

bool TrackDetailController::primeFromDownload()
{
    std::optional<MediaItem> downloaded = downloadedSeed(m_id, MediaKind::song);
    if (!downloaded)
        return false;
    // Fills just the song; the artist, tracks and rails keep what they held.
    m_song = std::move(downloaded);
    return true;
}

QCoro::Task<void> TrackDetailController::loadInternal(LoadTicket ticket)
{
    auto loading = loadOrDownloaded(m_repository.fetchTrackBundle(m_id), m_id, MediaKind::song);
    const LoadedOrDownloaded<TrackBundle> result = co_await std::move(loading);
    if (!ticket.current())
        co_return;
    if (result.downloaded) {
        m_song = result.downloaded;
        co_return; // the artist, album and rails need the service
    }
    const TrackBundle bundle = *result.loaded;
    m_song = bundle.song;
    m_artist = bundle.artist;
    notify();
    // A song without an album skips this stage and goes straight to the rails.
    if (const std::optional<QString> albumId = bundle.song.albumId()) {
        QCoro::Task<QList<MediaItem>> tracks = m_repository.fetchAlbumTracklistForTrack(*albumId);
        QList<MediaItem> tracklist = co_await std::move(tracks);
        if (!ticket.current())
            co_return;
        m_albumTracklist = std::move(tracklist);
        notify();
    }
    // The rails are written by these callbacks, which check the ticket themselves, so nothing
    // needs checking after the await.
    QCoro::Task<void> rails = loadAudioRails(m_repository, bundle.song, storeWhileCurrent(ticket, m_related),
                                             storeWhileCurrent(ticket, m_fansAlsoLike));
    co_await std::move(rails);
}

}

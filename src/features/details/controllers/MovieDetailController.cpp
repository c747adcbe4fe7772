/*
 * Loads a movie page in two steps, the movie first and its related videos after it. The state can
 * come from the repository's cache, from a finished download or from a request. Each result of a
 * request is stored only while the load's ticket is current.
 */
#include "MovieDetailController.h"

#include "DetailSeed.h"
#include "features/details/data/DetailRepository.h"

namespace zel {

MovieDetailController::MovieDetailController(QString id, const DetailRepository &repository, QObject *parent)
    : DetailControllerBase(parent), m_id(std::move(id)), m_repository(repository)
{
}

std::optional<MediaItem> MovieDetailController::seed() const { return detailSeed(m_id, MediaKind::movie); }

bool MovieDetailController::primeFromCache()
{
    const auto movie = m_repository.peekMovie(m_id);
    if (!movie)
        return false;
    // Both peeks must succeed before a field is assigned, so a partial hit leaves the page's state
    // untouched.
    const auto related = m_repository.peekVideoRelated(movie->id());
    if (!related)
        return false;
    m_movie = movie;
    m_related = *related;
    return true;
}

bool MovieDetailController::primeFromDownload()
{
    std::optional<MediaItem> downloaded = downloadedSeed(m_id, MediaKind::movie);
    if (!downloaded)
        return false;
    m_movie = std::move(downloaded);
    return true;
}

QCoro::Task<void> MovieDetailController::loadInternal(LoadTicket ticket)
{
    auto loading = loadOrDownloaded(m_repository.fetchMovie(m_id), m_id, MediaKind::movie);
    const LoadedOrDownloaded<MediaItem> result = co_await std::move(loading);
    // The controller may be gone after the await, so the ticket is asked before any member is
    // touched.
    if (!ticket.current())
        co_return;
    if (result.downloaded) {
        m_movie = result.downloaded;
        co_return; // related videos need the service
    }
    const MediaItem movie = *result.loaded;
    m_movie = movie;
    // Shows the movie before the related videos arrive; if their fetch throws, the movie stays in
    // place.
    notify();
    QCoro::Task<QList<MediaItem>> related = m_repository.fetchVideoRelated(movie);
    QList<MediaItem> items = co_await std::move(related);
    if (ticket.current())
        m_related = std::move(items);
}

}

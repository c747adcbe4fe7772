/*
 * Loads a podcast page from a single bundle, so podcast, episodes and related podcasts change
 * together. Both the cache and the request end in apply. There is no download step here, and a
 * failed fetch leaves loadInternal as an exception.
 */
#include "PodcastDetailController.h"

#include "DetailSeed.h"
#include "features/details/data/DetailRepository.h"

namespace zel {

PodcastDetailController::PodcastDetailController(QString id, const DetailRepository &repository, QObject *parent)
    : DetailControllerBase(parent), m_id(std::move(id)), m_repository(repository)
{
}

std::optional<MediaItem> PodcastDetailController::seed() const { return detailSeed(m_id, MediaKind::podcast); }

void PodcastDetailController::apply(const PodcastBundle &bundle)
{
    m_podcast = bundle.podcast;
    m_relatedPodcasts = bundle.relatedPodcasts;
    m_episodes = bundle.episodes;
}

bool PodcastDetailController::primeFromCache()
{
    const auto bundle = m_repository.peekPodcastBundle(m_id);
    if (!bundle)
        return false;
    apply(*bundle);
    return true;
}

QCoro::Task<void> PodcastDetailController::loadInternal(LoadTicket ticket)
{
    QCoro::Task<PodcastBundle> fetch = m_repository.fetchPodcastBundle(m_id);
    const PodcastBundle bundle = co_await std::move(fetch);
    // A load that is no longer current drops its bundle, since writing it could replace newer data
    // or touch a destroyed controller.
    if (ticket.current())
        apply(bundle);
}

}

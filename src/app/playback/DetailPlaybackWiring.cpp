/*
 * Connects two playback features to the repositories that supply their data. Each connecting
 * function hands over a coroutine, and that coroutine looks its repository up when it is called,
 * so a repository installed after the wiring is still used.
 */
#include "DetailPlaybackWiring.h"

#include "core/models/details/PodcastBundle.h"
#include "core/models/details/TrackBundle.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerLocation.h"
#include "core/playback/RelatedQueueCoordinator.h"
#include "features/details/data/AppDetailRepository.h"
#include "features/details/data/DetailRepository.h"
#include "features/details/data/RemoteRelatedRepository.h"

namespace zel {

namespace {

QCoro::Task<std::optional<MediaItem>> fetchDeepLinkedItem(QString id, QString kind)
{
    const DetailRepository &details = detailRepositoryOrSample();
    // Only these three kinds can be fetched; another kind gives an empty result and no request.
    // For a song or podcast the bundle is fetched and just its main item returned.
    if (kind == QLatin1String("song")) {
        auto fetching = details.fetchTrackBundle(id);
        const TrackBundle bundle = co_await std::move(fetching);
        co_return bundle.song;
    }
    if (kind == QLatin1String("movie")) {
        auto fetching = details.fetchMovie(id);
        const MediaItem movie = co_await std::move(fetching);
        co_return movie;
    }
    if (kind == QLatin1String("podcast")) {
        auto fetching = details.fetchPodcastBundle(id);
        const PodcastBundle bundle = co_await std::move(fetching);
        co_return bundle.podcast;
    }
    co_return std::nullopt;
}

QCoro::Task<QList<MediaItem>> fetchRelatedForRadio(QString id, int limit, QString strategy)
{
    const RemoteRelatedRepository *related = appRelatedRepository();
    // Without the related-items service the radio gets an empty list, so attachRelatedQueue may
    // run before that service exists.
    if (!related)
        co_return QList<MediaItem>{};
    auto fetching = related->relatedTo(id, limit, strategy);
    const QList<MediaItem> items = co_await std::move(fetching);
    co_return items;
}

}

void connectPlayerDeepLinksToDetails()
{
    playerDeepLinkResolver().setDetailFetch(fetchDeepLinkedItem);
}

void attachRelatedQueue()
{
    auto *radio = new RelatedQueueCoordinator(demoPlayback(), fetchRelatedForRadio, &demoPlayback());
    radio->attach();
}

}

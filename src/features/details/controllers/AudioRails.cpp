/*
 * Fetches an audio item's two rails at the same time and passes each list to its own setter,
 * finishing when both are delivered.
 */
#include "AudioRails.h"

#include "features/details/data/DetailRepository.h"


namespace zel {
namespace {

QCoro::Task<void> deliverRail(QCoro::Task<QList<MediaItem>> fetch, std::function<void(QList<MediaItem>)> deliver)
{
    QList<MediaItem> items = co_await std::move(fetch);
    deliver(std::move(items));
}

}

QCoro::Task<void> loadAudioRails(const DetailRepository &repository, MediaItem item,
                                 std::function<void(QList<MediaItem>)> setRelated,
                                 std::function<void(QList<MediaItem>)> setFansAlsoLike)
{
    // Both start before either is awaited.
    QCoro::Task<void> related = deliverRail(repository.fetchAudioRelated(item), std::move(setRelated));
    QCoro::Task<void> fans = deliverRail(repository.fetchAudioFansAlsoLike(item), std::move(setFansAlsoLike));
    // The order of these awaits delays neither rail, because deliverRail() calls its setter when
    // its own fetch ends, even if the fans rail comes first.
    co_await std::move(related);
    co_await std::move(fans);
}

}

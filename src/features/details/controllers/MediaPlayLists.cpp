/*
 * Decides what a tap plays and gathers the list for it. Song queues are cut from the rail at hand,
 * while album and series lists are awaited from the repository. mediaPlayRoute names the way to
 * take for each kind, and fetchMediaPlayList serves its two fetch routes.
 */
#include "MediaPlayLists.h"

#include "SeasonPlayQueue.h"
#include "core/playback/series/SeriesNavigation.h"
#include "features/details/data/DetailRepository.h"

#include <QDebug>

namespace zel {

std::optional<CardPlayQueue> cardPlayQueue(const QList<MediaItem> &items, qsizetype index)
{
    if (index < 0 || index >= items.size() || items.at(index).kind() != MediaKind::song)
        return std::nullopt;
    CardPlayQueue songs;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).kind() != MediaKind::song)
            continue;
        // The start is counted in songs, not rail positions: for song, album, song with index 2,
        // the queue holds one song at this point, so startIndex is 1.
        if (i == index)
            songs.startIndex = songs.queue.size();
        songs.queue << items.at(i);
    }
    return songs;
}

MediaPlayRoute mediaPlayRoute(const MediaItem &item)
{
    switch (item.kind()) {
    case MediaKind::song: return MediaPlayRoute::cardQueue;
    case MediaKind::movie:
    case MediaKind::podcast: return MediaPlayRoute::single;
    case MediaKind::album: return MediaPlayRoute::fetchAlbum;
    case MediaKind::series: return MediaPlayRoute::fetchSeries;
    case MediaKind::artist: return MediaPlayRoute::none;
    }
    // Reached only by a value outside the enumerators; having no default case lets compilers warn
    // when a new kind is not handled.
    return MediaPlayRoute::none;
}

// The item is taken by value so that it lives in the coroutine across the awaits; the repository
// is a reference and must outlive the task.
QCoro::Task<QList<MediaItem>> fetchMediaPlayList(MediaItem item, const DetailRepository &repository)
{
    try {
        if (item.kind() == MediaKind::album) {
            QCoro::Task<AlbumBundle> fetch = repository.fetchAlbumBundle(item.id());
            const AlbumBundle bundle = co_await std::move(fetch);
            co_return bundle.tracklist;
        }
        if (item.kind() == MediaKind::series) {
            QCoro::Task<SeriesBundle> fetch = repository.fetchSeriesBundle(item.id());
            const SeriesBundle bundle = co_await std::move(fetch);
            if (bundle.seasons.isEmpty())
                co_return QList<MediaItem>();
            const SeriesDetail detail(item.id(), bundle.seasons);
            registerLiveSeries(detail);
            co_return seasonPlayQueue(detail, bundle.series, 0);
        }
    } catch (const std::exception &e) {
        // A failed fetch is logged and falls through to the empty list below, which other kinds
        // also get.
        qDebug() << "nothing to play for" << item.id() << e.what();
    }
    co_return QList<MediaItem>();
}

}

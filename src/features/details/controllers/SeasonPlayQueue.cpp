/*
 * Builds the play queue of one season by turning each episode into a media item and laying the
 * series' values over it.
 */
#include "SeasonPlayQueue.h"

#include "core/playback/series/SeriesNavigation.h"

namespace zel {

QList<MediaItem> seasonPlayQueue(const SeriesDetail &series, const std::optional<MediaItem> &seriesItem,
                                 qsizetype seasonIndex)
{
    QList<MediaItem> queue;
    if (seasonIndex < 0 || seasonIndex >= series.seasons().size())
        return queue;
    // Left without values when there is no series item, so the copies below get no changes from a
    // series.
    MediaItem::Changes fromSeries;
    if (seriesItem) {
        fromSeries.premiumFlag = seriesItem->premiumFlag();
        fromSeries.artworkUrl = seriesItem->artworkUrl();
        fromSeries.backdropUrl = seriesItem->backdropUrl();
    }
    for (qsizetype i = 0; i < series.seasons().at(seasonIndex).episodes().size(); ++i)
        queue << episodeMediaItem(EpisodeLocation{series, seasonIndex, i}).copyWith(fromSeries);
    return queue;
}

}

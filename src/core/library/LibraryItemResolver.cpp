/*
 * Finds the media item behind a stored id by asking its sources in a fixed order, so an earlier
 * source hides a later one that knows the same id.
 */
#include "LibraryItemResolver.h"

#include "core/cache/MediaItemRegistry.h"
#include "core/data/CatalogueMode.h"
#include "core/playback/series/SeriesNavigation.h"

namespace zel {

std::optional<MediaItem> resolveLibraryItem(const QString &id)
{
    const QHash<QString, MediaItem> &catalogue = sampleFallbackById();
    if (const auto found = catalogue.constFind(id); found != catalogue.cend())
        return *found;
    if (const std::optional<EpisodeLocation> episode = locateEpisode(id))
        return episodeMediaItem(*episode);
    return mediaItemRegistry().lookup(id);
}

}

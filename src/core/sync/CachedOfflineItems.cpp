/*
 * Walks the details cache and collects the main item of each entry that the viewer may see.
 * cachedForViewer() judges the key first, then mainItemOf() unwraps the type-erased value. The
 * first entry with a given id wins, and the result keeps the cache's order.
 */
#include "CachedOfflineItems.h"

#include "core/models/details/AlbumBundle.h"
#include "core/models/details/ArtistBundle.h"
#include "core/models/details/PodcastBundle.h"
#include "core/models/details/SeriesBundle.h"
#include "core/models/details/TrackBundle.h"

#include <QSet>

namespace zel {
namespace {

// any_cast on a pointer gives null unless the stored type matches exactly, so a value of a type
// not listed here ends as nothing and is skipped.
std::optional<MediaItem> mainItemOf(const std::any &value)
{
    if (const auto *track = std::any_cast<TrackBundle>(&value))
        return track->song;
    if (const auto *album = std::any_cast<AlbumBundle>(&value))
        return album->album;
    if (const auto *series = std::any_cast<SeriesBundle>(&value))
        return series->series;
    if (const auto *artist = std::any_cast<ArtistBundle>(&value))
        return artist->artist;
    if (const auto *podcast = std::any_cast<PodcastBundle>(&value))
        return podcast->podcast;
    if (const auto *movie = std::any_cast<MediaItem>(&value))
        return *movie;
    return std::nullopt;
}

bool cachedForViewer(const QString &key, const std::optional<QString> &viewerScope)
{
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    // With scope "u1", the key "u1|x" passes, "u2|x" does not, and "x" passes for having no bar.
    // Without a scope every key passes.
    return !viewerScope || bar < 0 || QStringView(key).first(bar) == *viewerScope;
}

}

QList<MediaItem> cachedOfflineItems(AppCache &cache, const std::optional<QString> &viewerScope)
{
    QList<MediaItem> items;
    QSet<QString> seen;
    for (const auto &[key, entry] : cache.details().entries()) {
        if (!cachedForViewer(key, viewerScope))
            continue;
        auto item = mainItemOf(entry.value);
        if (!item || seen.contains(item->id()))
            continue;
        seen.insert(item->id());
        items.append(std::move(*item));
    }
    return items;
}

}

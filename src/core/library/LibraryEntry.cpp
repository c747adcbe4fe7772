/*
 * Builds library rows from three sources: a server like record, a resolved media item and a watch
 * history entry. Each factory fills what its source provides and leaves the other fields at their
 * defaults, so only history rows carry progress. Artwork links pass through nonEmptyUrl, which
 * keeps the rule that a row's URL is either absent or non-empty.
 */
#include "LibraryEntry.h"

#include "LibraryItemResolver.h"
#include "ServerRecordList.h"
#include "core/history/WatchHistoryEntry.h"
#include "core/models/MediaItem.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/utils/StableHash.h"

namespace zel {
namespace {

// Turns an empty link into no link, so the backdrop choice below can move on to the artwork.
std::optional<QString> nonEmptyUrl(const std::optional<QString> &url)
{
    return url && !url->isEmpty() ? url : std::nullopt;
}

// The backdrop when the item has one, otherwise its artwork.
std::optional<QString> entryArtworkOf(const MediaItem &item)
{
    if (auto backdrop = nonEmptyUrl(item.backdropUrl()))
        return backdrop;
    return nonEmptyUrl(item.artworkUrl());
}

}

QString likeRecordRefId(const QJsonObject &json)
{
    // A "ref_id" that is text wins even when empty; "id" is read only when it is missing or of
    // another type.
    const QJsonValue refId = json.value(QLatin1StringView("ref_id"));
    return refId.isString() ? refId.toString() : recordText(json, QLatin1StringView("id"));
}

LibraryEntry LibraryEntry::fromLikeJson(const QJsonObject &json)
{
    // The id also feeds the title fallback, the artwork seed and the route, so it is read first.
    const QString id = likeRecordRefId(json);
    const QString title = recordText(json, QLatin1StringView("title"));
    return LibraryEntry{
        .id = id,
        .title = title.isEmpty() ? id : title,
        .subtitle = recordText(json, QLatin1StringView("subtitle")),
        .artSeed = stableStringHash(id),
        .kind = recordText(json, QLatin1StringView("type")) == QLatin1String("album") ? MediaKind::album
                                                                                           : MediaKind::song,
        .routeId = id,
        .artworkUrl = nonEmptyUrl(recordText(json, QLatin1StringView("artwork_url"))),
    };
}

LibraryEntry LibraryEntry::fromItem(const MediaItem &item)
{
    return LibraryEntry{
        .id = item.id(),
        .title = item.title(),
        .subtitle = item.subtitle(),
        .artSeed = item.artSeed(),
        .kind = item.kind(),
        .routeId = item.id(),
        .isPremium = item.isPremium(),
        .artworkUrl = entryArtworkOf(item),
    };
}

LibraryEntry LibraryEntry::fromHistory(const WatchHistoryEntry &entry)
{
    // Two separate lookups: the item supplies texts and artwork, the episode location only decides
    // what the row opens. The kind comes from the history entry, so it is right for an id that
    // resolves to nothing; such a row shows the id as title and is not premium.
    const std::optional<MediaItem> item = resolveLibraryItem(entry.mediaId);
    const std::optional<EpisodeLocation> episode = locateEpisode(entry.mediaId);
    return LibraryEntry{
        .id = entry.mediaId,
        .title = item ? item->title() : entry.mediaId,
        .subtitle = item ? item->subtitle() : QString(),
        .artSeed = item ? item->artSeed() : stableStringHash(entry.mediaId),
        .kind = entry.kind,
        .routeId = episode ? episode->series.seriesId() : entry.mediaId,
        .progress = entry.pct(),
        .isPremium = item && item->isPremium(),
        .artworkUrl = item ? entryArtworkOf(*item) : std::nullopt,
    };
}

}

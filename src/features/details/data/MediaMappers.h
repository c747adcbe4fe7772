#pragma once

#include "core/models/ContentRating.h"
#include "core/models/Episode.h"
#include "core/models/MediaItem.h"
#include "core/models/JsonFields.h"
#include "core/models/Season.h"

#include <QJsonObject>
#include <QList>
#include <optional>

// The service's detail bodies as catalogue values. Each mapper reads one object and
// throws FormatException when a strictly typed key ("id", "title", "is_premium", a
// list key, ...) has another type; loosely typed keys of another type read as absent.
// An element of a nested list that is not an object or does not read is dropped alone.
namespace zel {

MediaItem songItemFromJson(const QJsonObject &json);
MediaItem albumItemFromJson(const QJsonObject &json);
// An entry of an artist's "albums".
MediaItem albumSummaryFromJson(const QJsonObject &json);
MediaItem artistItemFromJson(const QJsonObject &json);
MediaItem movieItemFromJson(const QJsonObject &json);
MediaItem seriesItemFromJson(const QJsonObject &json);
Season seasonFromJson(const QJsonObject &json);
Episode episodeFromJson(const QJsonObject &json);
MediaItem podcastItemFromJson(const QJsonObject &json);
// The podcast's "recent_episodes", each an item of the podcast mapped from the body.
QList<MediaItem> podcastEpisodeItemsFromJson(const QJsonObject &json, const MediaItem &podcast);
std::optional<ContentRating> contentRatingFromJson(const QJsonObject &json);

// Maps each object element of the list under the key; see the comment above.
template<typename Map>
auto detailListFromJson(const QJsonObject &json, QLatin1StringView key, Map &&map)
{
    return json::decodeRecords(json::optionalArray(json, key).value_or(QJsonArray()), key, std::forward<Map>(map));
}

}

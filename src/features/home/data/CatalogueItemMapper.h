#pragma once

#include "core/models/MediaItem.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <optional>

namespace zel {

// Reads the flat snake_case catalogue entry that every list endpoint of the service
// sends (home feed, search, rails, recommendations, related items, an artist's
// catalogue). Throws FormatException when a type-tested key ("content_type", "kind",
// "id", "ref_id", "stream_url", "parent_id", "title", "subtitle", "is_premium", "views",
// and the maturity keys "explicit", "content_advisory" and "content_rating") has the
// wrong type; the other keys count as absent then.
MediaItem mediaItemFromJson(const QJsonObject &json);

// A list of entries in input order: absent or null gives an empty list; an element that
// is not an object, or that does not read, is dropped on its own with a debug line.
// Throws FormatException when the value is neither a list nor absent.
QList<MediaItem> mediaItemListFromJson(const QJsonValue &raw);

}

#pragma once

#include "core/models/MediaItem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <optional>

// The reading and writing rules shared by the detail bundles' stored JSON.
namespace zel::bundle_json {

// The bundle's main item: required, a JSON object. Throws FormatException otherwise.
MediaItem requireItem(const QJsonObject &json, QLatin1StringView key);
// Missing or null gives nothing; anything else must read as an item.
std::optional<MediaItem> optionalItem(const QJsonObject &json, QLatin1StringView key);
// Lenient: an array gives one item per element (every element must read as an item),
// a single object a one-item list, anything else an empty list.
QList<MediaItem> itemList(const QJsonObject &json, QLatin1StringView key);

void insertItemIfPresent(QJsonObject &json, QLatin1StringView key, const std::optional<MediaItem> &item);

}

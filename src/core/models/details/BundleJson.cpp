/*
 * Reads and writes the media items inside the detail bundles. The three readers differ in what
 * they do with a missing key: requireItem throws, optionalItem gives nothing and itemList gives an
 * empty list.
 */
#include "BundleJson.h"

#include "base/AppException.h"

namespace zel::bundle_json {
namespace {

MediaItem readItem(const QJsonValue &value, QLatin1StringView key)
{
    // A missing key arrives as an undefined value, which is not an object, so requireItem throws
    // for it here.
    if (!value.isObject())
        throw FormatException(QStringLiteral("\"%1\" is not an item object").arg(key));
    return MediaItem::fromJson(value.toObject());
}

}

MediaItem requireItem(const QJsonObject &json, QLatin1StringView key) { return readItem(json.value(key), key); }

std::optional<MediaItem> optionalItem(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return readItem(value, key);
}

QList<MediaItem> itemList(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    if (value.isObject())
        return {MediaItem::fromJson(value.toObject())};
    QList<MediaItem> items;
    // One element that is not an object fails the whole list instead of being skipped.
    for (const QJsonValue &element : value.toArray())
        items.append(readItem(element, key));
    return items;
}

void insertItemIfPresent(QJsonObject &json, QLatin1StringView key, const std::optional<MediaItem> &item)
{
    if (item)
        json.insert(key, item->toJson());
}

}

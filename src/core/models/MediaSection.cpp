/*
 * Converts a rail to and from JSON, leaving each item to MediaItem and the handling of bad items
 * to decodeRecords.
 */
#include "MediaSection.h"

#include "JsonFields.h"

namespace zel {
namespace {

constexpr QLatin1StringView kId("id");
constexpr QLatin1StringView kTitle("title");
constexpr QLatin1StringView kItems("items");

}

MediaSection MediaSection::fromJson(const QJsonObject &json)
{
    // Braces fix the order of reading: a missing title throws before any item is decoded.
    return MediaSection{json::optionalString(json, kId).value_or(QString()), json::requireString(json, kTitle),
                        json::decodeRecords(json::requireArray(json, kItems), kItems, MediaItem::fromJson)};
}

QJsonObject MediaSection::toJson() const
{
    QJsonObject json;
    // Written even when empty, which reads back the same.
    json.insert(kId, m_id);
    json.insert(kTitle, m_title);
    json.insert(kItems, json::encodeRecords(m_items));
    return json;
}

MediaShape MediaSection::shape() const
{
    return m_items.isEmpty() ? MediaShape::square : m_items.first().shape();
}

}

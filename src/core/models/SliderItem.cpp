/*
 * Reads and writes a carousel slide as JSON. The three texts and the art seed are required on
 * reading; the item id and the embedded item may be left out.
 */
#include "SliderItem.h"

#include "JsonFields.h"

namespace zel {
namespace {

constexpr QLatin1StringView kEyebrow("eyebrow");
constexpr QLatin1StringView kTitle("title");
constexpr QLatin1StringView kSubtitle("subtitle");
constexpr QLatin1StringView kArtSeed("artSeed");
constexpr QLatin1StringView kItemId("itemId");
constexpr QLatin1StringView kItem("item");

}

SliderItem SliderItem::fromJson(const QJsonObject &json)
{
    std::optional<MediaItem> item;
    // Without an embedded object the slide simply has no item, but an object that is there must
    // decode, since nothing here catches what MediaItem::fromJson throws.
    if (const auto object = json::optionalObject(json, kItem))
        item = MediaItem::fromJson(*object);
    return SliderItem{json::requireString(json, kEyebrow), json::requireString(json, kTitle),
                      json::requireString(json, kSubtitle), json::requireInteger(json, kArtSeed),
                      json::optionalString(json, kItemId), std::move(item)};
}

QJsonObject SliderItem::toJson() const
{
    QJsonObject json;
    json.insert(kEyebrow, m_eyebrow);
    json.insert(kTitle, m_title);
    json.insert(kSubtitle, m_subtitle);
    json.insert(kArtSeed, m_artSeed);
    json::insertIfPresent(json, kItemId, m_itemId);
    // The item is nested whole, in its own JSON form.
    if (m_item)
        json.insert(kItem, m_item->toJson());
    return json;
}

}

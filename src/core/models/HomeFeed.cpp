/*
 * Reads and writes the home feed as five record lists, and works out the slides to show. The lists
 * are stored as they are; slides made up by effectiveSlides() are not part of the JSON and are
 * built anew on each call.
 */
#include "HomeFeed.h"

#include "JsonFields.h"

namespace zel {
namespace {

constexpr QLatin1StringView kSliders("sliders");
constexpr QLatin1StringView kSections("sections");
constexpr QLatin1StringView kHistory("history");
constexpr QLatin1StringView kFeatured("featured");
constexpr QLatin1StringView kTrending("trending");

template<typename Decode>
auto readRecords(const QJsonObject &json, QLatin1StringView key, Decode decode)
{
    return json::decodeRecords(json::requireArray(json, key), key, decode);
}

// The item is passed along whole besides the texts copied from it, so the slide carries its full
// record as well as its id.
void appendSlides(QList<SliderItem> &slides, const QList<MediaItem> &items, const QString &eyebrow)
{
    for (const MediaItem &item : items)
        slides.append(SliderItem(eyebrow, item.title(), item.subtitle(), item.artSeed(), item.id(), item));
}

}

HomeFeed HomeFeed::fromJson(const QJsonObject &json)
{
    return HomeFeed{readRecords(json, kSliders, SliderItem::fromJson),
                    readRecords(json, kSections, MediaSection::fromJson),
                    readRecords(json, kHistory, HistoryEntry::fromJson),
                    readRecords(json, kFeatured, MediaItem::fromJson),
                    readRecords(json, kTrending, MediaItem::fromJson)};
}

QJsonObject HomeFeed::toJson() const
{
    QJsonObject json;
    json.insert(kSliders, json::encodeRecords(m_sliders));
    json.insert(kSections, json::encodeRecords(m_sections));
    json.insert(kHistory, json::encodeRecords(m_history));
    json.insert(kFeatured, json::encodeRecords(m_featured));
    json.insert(kTrending, json::encodeRecords(m_trending));
    return json;
}

QList<SliderItem> HomeFeed::effectiveSlides() const
{
    // The feed's own sliders win outright and are never mixed with made-up slides.
    if (!m_sliders.isEmpty())
        return m_sliders;
    QList<SliderItem> slides;
    // Two featured and three trending items give five slides, the featured ones first. An item in
    // both lists appears twice, once under each eyebrow; with both lists empty the result is
    // empty.
    slides.reserve(m_featured.size() + m_trending.size());
    appendSlides(slides, m_featured, QStringLiteral("FEATURED"));
    appendSlides(slides, m_trending, QStringLiteral("TRENDING"));
    return slides;
}

}

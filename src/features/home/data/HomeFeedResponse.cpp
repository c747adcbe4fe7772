/*
 * Turns the JSON of the home feed into a HomeFeed, with CatalogueItemMapper reading the entries.
 * Slides, rails and the featured item are built in turn as local lists, then moved into the
 * result. A fault inside one section costs only that section, while a wrong type for either
 * top-level list fails the whole feed.
 */
#include "HomeFeedResponse.h"

#include "CatalogueItemMapper.h"
#include "core/models/JsonFields.h"

namespace zel {
namespace {

MediaSection homeSectionFromJson(const QJsonObject &json)
{
    return MediaSection(json::optionalString(json, QLatin1StringView("id")).value_or(QString()),
                        json::optionalString(json, QLatin1StringView("title")).value_or(QString()),
                        mediaItemListFromJson(json.value(QLatin1StringView("items"))));
}

}

HomeFeed homeFeedFromResponse(const QJsonObject &json)
{
    QList<SliderItem> sliders;
    for (const MediaItem &item : mediaItemListFromJson(json.value(QLatin1StringView("sliders"))))
        sliders.append(SliderItem(QStringLiteral("FEATURED"), item.title(), item.subtitle(), item.artSeed(), item.id(), item));

    const QJsonValue rawSections = json.value(QLatin1StringView("sections"));
    if (!rawSections.isUndefined() && !rawSections.isNull() && !rawSections.isArray())
        throw FormatException(QStringLiteral("\"sections\" must be a list"));
    QList<MediaSection> sections;
    for (const MediaSection &section :
         json::decodeRecords(rawSections.toArray(), QLatin1StringView("sections"), homeSectionFromJson)) {
        // The mapper drops entries it cannot read, so a section can arrive with items and still
        // end up empty here.
        if (!section.items().isEmpty())
            sections.append(section);
    }

    QList<MediaItem> featured;
    if (const QJsonValue raw = json.value(QLatin1StringView("featured")); raw.isObject())
        featured.append(mediaItemFromJson(raw.toObject()));
    return HomeFeed(std::move(sliders), std::move(sections), {}, std::move(featured), {});
}

}

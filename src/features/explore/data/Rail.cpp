/*
 * Decodes the landing page's rails from JSON. listFromResponse hands each record to
 * Rail::fromJson, which settles the layout first, because the layout decides whether "items" is
 * read as chips or as catalogue items. Absent texts become empty strings and an absent chip count
 * becomes 0.
 */
#include "Rail.h"

#include "core/models/JsonFields.h"
#include "features/home/data/CatalogueItemMapper.h"


namespace zel {
namespace {

// The match is exact, so "Ranked" is a plain rail. An empty optional equals none of the names and
// ends there too.
RailLayout railLayoutNamed(const std::optional<QString> &name)
{
    if (name == QLatin1String("ranked"))
        return RailLayout::ranked;
    if (name == QLatin1String("chips"))
        return RailLayout::chips;
    if (name == QLatin1String("list"))
        return RailLayout::list;
    return RailLayout::rail;
}

RailChipItem railChipFromJson(const QJsonObject &json)
{
    return {json::optionalString(json, QLatin1StringView("slug")).value_or(QString()),
            json::optionalString(json, QLatin1StringView("title")).value_or(QString()),
            json::optionalTruncatedInt(json, QLatin1StringView("count")).value_or(0)};
}

}

Rail Rail::fromJson(const QJsonObject &json)
{
    Rail rail;
    rail.key = json::optionalString(json, QLatin1StringView("key")).value_or(QString());
    rail.title = json::optionalString(json, QLatin1StringView("title")).value_or(QString());
    rail.layout = railLayoutNamed(json::optionalString(json, QLatin1StringView("layout")));
    const QJsonValue items = json.value(QLatin1StringView("items"));
    // Both kinds arrive under the same "items" key; the "chips" passed to decodeRecords is only a
    // label, not the key being read.
    if (rail.layout == RailLayout::chips) {
        const QJsonArray chips = json::optionalArray(json, QLatin1StringView("items")).value_or(QJsonArray());
        rail.chips = json::decodeRecords(chips, QLatin1StringView("chips"), railChipFromJson);
    } else {
        rail.items = mediaItemListFromJson(items);
    }
    return rail;
}

QList<Rail> Rail::listFromResponse(const QJsonObject &json)
{
    const QJsonArray rails = json::optionalArray(json, QLatin1StringView("rails")).value_or(QJsonArray());
    return json::decodeRecords(rails, QLatin1StringView("rails"), Rail::fromJson);
}

QString GenreCategory::toString() const
{
    // Name "Jazz", slug "jazz" and count 4 give "GenreCategory(Jazz, slug: jazz, count: 4)".
    return QStringLiteral("GenreCategory(%1, slug: %2, count: %3)").arg(name, slug).arg(count);
}

}

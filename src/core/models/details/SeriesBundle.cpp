/*
 * Stores a series page as one JSON object and reads it back, series first and then the seasons in
 * array order.
 */
#include "SeriesBundle.h"

#include "BundleJson.h"
#include "core/models/JsonFields.h"

namespace zel {
namespace {
const QLatin1StringView kSeries("series");
const QLatin1StringView kSeasons("seasons");
}

QJsonObject SeriesBundle::toJson() const
{
    return {{kSeries, series.toJson()}, {kSeasons, json::encodeRecords(seasons)}};
}

SeriesBundle SeriesBundle::fromJson(const QJsonObject &json)
{
    MediaItem series = bundle_json::requireItem(json, kSeries);
    QList<Season> seasons;
    // Stricter than the item lists of other bundles: a missing array or one bad season fails the
    // whole bundle.
    for (const QJsonValue &element : json::requireArray(json, kSeasons)) {
        if (!element.isObject())
            throw FormatException(QStringLiteral("a season is not an object"));
        seasons.append(Season::fromJson(element.toObject()));
    }
    return {std::move(series), std::move(seasons)};
}

}

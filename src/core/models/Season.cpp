/*
 * Reads a season from a JSON object with its number and its episode list, decoding the episodes
 * through Episode::fromJson, and writes the same two keys back.
 */
#include "Season.h"

#include "JsonFields.h"

namespace zel {
namespace {

constexpr QLatin1StringView kNumber("number");
constexpr QLatin1StringView kEpisodes("episodes");

}

Season Season::fromJson(const QJsonObject &json)
{
    return Season{json::requireInt(json, kNumber),
                  json::decodeRecords(json::requireArray(json, kEpisodes), kEpisodes, Episode::fromJson)};
}

QJsonObject Season::toJson() const
{
    QJsonObject json;
    json.insert(kNumber, m_number);
    json.insert(kEpisodes, json::encodeRecords(m_episodes));
    return json;
}

}

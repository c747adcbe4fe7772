/*
 * Converts an episode between its Fields and JSON. Times are microseconds in memory and
 * milliseconds in JSON, so reading and writing convert them in opposite directions. The media
 * source is nested as an object that reads and writes itself.
 */
#include "Episode.h"

#include "JsonFields.h"

namespace zel {
namespace {

constexpr QLatin1StringView kId("id");
constexpr QLatin1StringView kSeasonNumber("seasonNumber");
constexpr QLatin1StringView kEpisodeNumber("episodeNumber");
constexpr QLatin1StringView kTitle("title");
constexpr QLatin1StringView kDurationMs("durationMs");
constexpr QLatin1StringView kSource("source");
constexpr QLatin1StringView kSubtitleAsset("subtitleAsset");
constexpr QLatin1StringView kIntroStartMs("introStartMs");
constexpr QLatin1StringView kIntroEndMs("introEndMs");
constexpr QLatin1StringView kRecapEndMs("recapEndMs");
constexpr QLatin1StringView kArtworkUrl("artworkUrl");
constexpr QLatin1StringView kSynopsis("synopsis");

// duration_cast cuts towards zero: 1,234,567 microseconds give 1234. The 567 left over are lost,
// so an episode with finer times does not compare equal after being written and read back.
qint64 wholeMs(std::chrono::microseconds duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// A mark at 0 is present and is written as 0, since the test asks whether the optional holds a
// value. An intro that starts with the episode is thus kept apart from an episode without one.
void insertMsIfPresent(QJsonObject &json, QLatin1StringView key, const std::optional<std::chrono::microseconds> &mark)
{
    if (mark)
        json.insert(key, wholeMs(*mark));
}

}

Episode Episode::fromJson(const QJsonObject &json)
{
    // Designated initialisers must follow the declaration order in Fields, and they are evaluated
    // in that order, so a record with several faults reports the first one in this list.
    return Episode(Fields{
        .id = json::requireString(json, kId),
        .seasonNumber = json::requireInt(json, kSeasonNumber),
        .episodeNumber = json::requireInt(json, kEpisodeNumber),
        .title = json::requireString(json, kTitle),
        .duration = json::requireMilliseconds(json, kDurationMs),
        .source = MediaSource::fromJson(json::requireObject(json, kSource)),
        .subtitleAsset = json::optionalString(json, kSubtitleAsset),
        .introStart = json::optionalMilliseconds(json, kIntroStartMs),
        .introEnd = json::optionalMilliseconds(json, kIntroEndMs),
        .recapEnd = json::optionalMilliseconds(json, kRecapEndMs),
        .artworkUrl = json::optionalString(json, kArtworkUrl),
        .synopsis = json::optionalString(json, kSynopsis),
    });
}

QJsonObject Episode::toJson() const
{
    const Fields &f = m_fields;
    QJsonObject json;
    json.insert(kId, f.id);
    json.insert(kSeasonNumber, f.seasonNumber);
    json.insert(kEpisodeNumber, f.episodeNumber);
    json.insert(kTitle, f.title);
    json.insert(kDurationMs, wholeMs(f.duration));
    json.insert(kSource, f.source.toJson());
    json::insertIfPresent(json, kSubtitleAsset, f.subtitleAsset);
    insertMsIfPresent(json, kIntroStartMs, f.introStart);
    insertMsIfPresent(json, kIntroEndMs, f.introEnd);
    insertMsIfPresent(json, kRecapEndMs, f.recapEnd);
    json::insertIfPresent(json, kArtworkUrl, f.artworkUrl);
    json::insertIfPresent(json, kSynopsis, f.synopsis);
    return json;
}

}

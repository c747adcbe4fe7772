/*
 * Stores a podcast page as one JSON object and reads it back through the shared bundle rules.
 */
#include "PodcastBundle.h"

#include "BundleJson.h"
#include "core/models/JsonFields.h"

namespace zel {
namespace {
const QLatin1StringView kPodcast("podcast");
const QLatin1StringView kRelatedPodcasts("relatedPodcasts");
const QLatin1StringView kEpisodes("episodes");
}

QJsonObject PodcastBundle::toJson() const
{
    // Both lists are written even when empty, although reading would also accept their keys as
    // missing.
    return {{kPodcast, podcast.toJson()},
            {kRelatedPodcasts, json::encodeRecords(relatedPodcasts)},
            {kEpisodes, json::encodeRecords(episodes)}};
}

PodcastBundle PodcastBundle::fromJson(const QJsonObject &json)
{
    return {bundle_json::requireItem(json, kPodcast), bundle_json::itemList(json, kRelatedPodcasts),
            bundle_json::itemList(json, kEpisodes)};
}

}

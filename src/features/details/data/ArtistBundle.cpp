/*
 * Turns an artist page's bundle into JSON and back, with the keys below shared by both directions.
 * Writing leaves out an absent profile and empty facts, and reading accepts their absence, so a
 * bundle without them still makes the round trip.
 */
#include "ArtistBundle.h"

#include "BundleJson.h"
#include "core/utils/AppException.h"

namespace zel {
namespace {
const QLatin1StringView kArtist("artist");
const QLatin1StringView kProfile("profile");
const QLatin1StringView kTopSongs("topSongs");
const QLatin1StringView kAlbums("albums");
const QLatin1StringView kFacts("facts");
}

QJsonObject ArtistBundle::toJson() const
{
    QJsonObject json{{kArtist, artist.toJson()}};
    if (profile)
        json.insert(kProfile, profile->toJson());
    json.insert(kTopSongs, bundle_json::writeItems(topSongs));
    json.insert(kAlbums, bundle_json::writeItems(albums));
    if (!facts.isEmpty())
        json.insert(kFacts, facts.toJson());
    return json;
}

ArtistBundle ArtistBundle::fromJson(const QJsonObject &json)
{
    std::optional<ArtistProfile> profile;
    const QJsonValue profileValue = json.value(kProfile);
    // Missing and null both mean no profile; any other value that is not an object throws instead
    // of being dropped.
    if (!profileValue.isUndefined() && !profileValue.isNull()) {
        if (!profileValue.isObject())
            throw FormatException(QStringLiteral("\"profile\" is not an object"));
        profile = ArtistProfile::fromJson(profileValue.toObject());
    }
    const QJsonValue factsValue = json.value(kFacts);
    // Facts are read more leniently than the profile: a value that is not an object gives empty
    // facts.
    return {bundle_json::requireItem(json, kArtist), std::move(profile), bundle_json::itemList(json, kTopSongs),
            bundle_json::itemList(json, kAlbums),
            factsValue.isObject() ? ArtistFacts::fromJson(factsValue.toObject()) : ArtistFacts{}};
}

}

/*
 * Stores an artist page as one JSON object and reads it back. Reading is strict about the artist,
 * the items and the profile, but lenient about the facts, so odd facts alone do not cost the whole
 * page.
 */
#include "ArtistBundle.h"

#include "base/AppException.h"
#include "BundleJson.h"
#include "core/models/JsonFields.h"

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
    QJsonObject object{{kArtist, artist.toJson()}};
    if (profile)
        object.insert(kProfile, profile->toJson());
    object.insert(kTopSongs, json::encodeRecords(topSongs));
    object.insert(kAlbums, json::encodeRecords(albums));
    // Empty facts leave no key, and fromJson turns the missing key back into empty facts.
    if (!facts.isEmpty())
        object.insert(kFacts, facts.toJson());
    return object;
}

ArtistBundle ArtistBundle::fromJson(const QJsonObject &json)
{
    std::optional<ArtistProfile> profile;
    const QJsonValue profileValue = json.value(kProfile);
    // Missing and null both mean an unknown profile; a value of another type, such as text, is an
    // error.
    if (!profileValue.isUndefined() && !profileValue.isNull()) {
        if (!profileValue.isObject())
            throw FormatException(QStringLiteral("\"profile\" is not an object"));
        profile = ArtistProfile::fromJson(profileValue.toObject());
    }
    const QJsonValue factsValue = json.value(kFacts);
    return {bundle_json::requireItem(json, kArtist), std::move(profile), bundle_json::itemList(json, kTopSongs),
            bundle_json::itemList(json, kAlbums),
            factsValue.isObject() ? ArtistFacts::fromJson(factsValue.toObject()) : ArtistFacts{}};
}

}

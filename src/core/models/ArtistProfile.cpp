/*
 * Converts an artist profile to and from JSON and hashes it. Reading and writing share the key
 * constants, so a stored record can be read back.
 */
#include "ArtistProfile.h"

#include "JsonFields.h"
#include "ValueHash.h"

namespace zel {
namespace {

constexpr QLatin1StringView kArtistItemId("artistItemId");
constexpr QLatin1StringView kBio("bio");
constexpr QLatin1StringView kListeners("listeners");
constexpr QLatin1StringView kTopSongIds("topSongIds");
constexpr QLatin1StringView kAlbumIds("albumIds");

}

ArtistProfile ArtistProfile::fromJson(const QJsonObject &json)
{
    // These values are passed by position, and neighbours share a type: swapping the two id lists,
    // or the id and the bio, would still compile.
    return ArtistProfile{json::requireString(json, kArtistItemId), json::requireString(json, kBio),
                         json::requireInteger(json, kListeners), json::requireStringList(json, kTopSongIds),
                         json::requireStringList(json, kAlbumIds)};
}

QJsonObject ArtistProfile::toJson() const
{
    QJsonObject json;
    json.insert(kArtistItemId, m_artistItemId);
    json.insert(kBio, m_bio);
    json.insert(kListeners, m_listeners);
    json.insert(kTopSongIds, QJsonArray::fromStringList(m_topSongIds));
    json.insert(kAlbumIds, QJsonArray::fromStringList(m_albumIds));
    return json;
}

size_t qHash(const ArtistProfile &profile, size_t seed)
{
    // Covers the same five fields as the defaulted equality, so equal profiles hash alike. A new
    // field should join both.
    return ValueHash(seed)
        .add(profile.artistItemId(), profile.bio(), profile.listeners(), profile.topSongIds(), profile.albumIds())
        .result();
}

}

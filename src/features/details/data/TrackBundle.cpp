/*
 * Writes a track page's bundle to JSON and reads it back under the same keys.
 */
#include "TrackBundle.h"

#include "BundleJson.h"

namespace zel {
namespace {
// Both directions use these names, so changing one makes JSON written earlier unreadable under the
// new key.
const QLatin1StringView kSong("song");
const QLatin1StringView kAlbumTracklist("albumTracklist");
const QLatin1StringView kMoreByArtist("moreByArtist");
const QLatin1StringView kArtistAlbums("artistAlbums");
const QLatin1StringView kArtist("artist");
}

QJsonObject TrackBundle::toJson() const
{
    QJsonObject json{
        {kSong, song.toJson()},
        {kAlbumTracklist, bundle_json::writeItems(albumTracklist)},
        {kMoreByArtist, bundle_json::writeItems(moreByArtist)},
        {kArtistAlbums, bundle_json::writeItems(artistAlbums)},
    };
    bundle_json::insertItemIfPresent(json, kArtist, artist);
    return json;
}

// The braces fill the fields by position, so this order must follow the struct's declaration. A
// missing song is treated as an error, a missing artist is not.
TrackBundle TrackBundle::fromJson(const QJsonObject &json)
{
    return {bundle_json::requireItem(json, kSong), bundle_json::itemList(json, kAlbumTracklist),
            bundle_json::itemList(json, kMoreByArtist), bundle_json::itemList(json, kArtistAlbums),
            bundle_json::optionalItem(json, kArtist)};
}

}

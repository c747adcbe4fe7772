/*
 * Converts an album bundle to JSON and back, using one set of keys for both directions.
 */
#include "AlbumBundle.h"

#include "BundleJson.h"

namespace zel {
namespace {
// Changing a key makes JSON written earlier unreadable for that part.
const QLatin1StringView kAlbum("album");
const QLatin1StringView kTracklist("tracklist");
const QLatin1StringView kArtist("artist");
}

QJsonObject AlbumBundle::toJson() const
{
    QJsonObject json{{kAlbum, album.toJson()}, {kTracklist, bundle_json::writeItems(tracklist)}};
    bundle_json::insertItemIfPresent(json, kArtist, artist);
    return json;
}

AlbumBundle AlbumBundle::fromJson(const QJsonObject &json)
{
    // The values are positional and must follow the order album, tracklist, artist.
    return {bundle_json::requireItem(json, kAlbum), bundle_json::itemList(json, kTracklist),
            bundle_json::optionalItem(json, kArtist)};
}

}

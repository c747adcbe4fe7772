/*
 * Stores an album page as one JSON object and reads it back through the shared bundle rules.
 */
#include "AlbumBundle.h"

#include "BundleJson.h"
#include "core/models/JsonFields.h"

namespace zel {
namespace {
const QLatin1StringView kAlbum("album");
const QLatin1StringView kTracklist("tracklist");
const QLatin1StringView kArtist("artist");
}

QJsonObject AlbumBundle::toJson() const
{
    QJsonObject object{{kAlbum, album.toJson()}, {kTracklist, json::encodeRecords(tracklist)}};
    // The tracklist key is written even for an empty list, while an unknown artist leaves no key.
    bundle_json::insertItemIfPresent(object, kArtist, artist);
    return object;
}

AlbumBundle AlbumBundle::fromJson(const QJsonObject &json)
{
    return {bundle_json::requireItem(json, kAlbum), bundle_json::itemList(json, kTracklist),
            bundle_json::optionalItem(json, kArtist)};
}

}

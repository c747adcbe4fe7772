/*
 * Stores a track page as one JSON object and reads it back through the shared bundle rules.
 */
#include "TrackBundle.h"

#include "BundleJson.h"
#include "core/models/JsonFields.h"

namespace zel {
namespace {
const QLatin1StringView kSong("song");
const QLatin1StringView kAlbumTracklist("albumTracklist");
const QLatin1StringView kMoreByArtist("moreByArtist");
const QLatin1StringView kArtistAlbums("artistAlbums");
const QLatin1StringView kArtist("artist");
}

QJsonObject TrackBundle::toJson() const
{
    QJsonObject object{
        {kSong, song.toJson()},
        {kAlbumTracklist, json::encodeRecords(albumTracklist)},
        {kMoreByArtist, json::encodeRecords(moreByArtist)},
        {kArtistAlbums, json::encodeRecords(artistAlbums)},
    };
    // Unlike the lists, which are written even when empty, an unknown artist leaves no key.
    bundle_json::insertItemIfPresent(object, kArtist, artist);
    return object;
}

TrackBundle TrackBundle::fromJson(const QJsonObject &json)
{
    // The values fill the struct by position. The three lists have the same type, so swapping two
    // of them would still compile.
    return {bundle_json::requireItem(json, kSong), bundle_json::itemList(json, kAlbumTracklist),
            bundle_json::itemList(json, kMoreByArtist), bundle_json::itemList(json, kArtistAlbums),
            bundle_json::optionalItem(json, kArtist)};
}

}

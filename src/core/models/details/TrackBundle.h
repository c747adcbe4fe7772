#pragma once

#include "core/models/MediaItem.h"

#include <QJsonObject>
#include <QList>
#include <optional>

namespace zel {

// A track page: the song, its album's tracks, more by its artist, the artist's albums
// and the artist when known.
struct TrackBundle {
    MediaItem song;
    QList<MediaItem> albumTracklist;
    QList<MediaItem> moreByArtist;
    QList<MediaItem> artistAlbums;
    std::optional<MediaItem> artist;

    QJsonObject toJson() const;
    // Throws FormatException when the song is missing or an item does not read.
    static TrackBundle fromJson(const QJsonObject &json);

    bool operator==(const TrackBundle &) const = default;
};

}

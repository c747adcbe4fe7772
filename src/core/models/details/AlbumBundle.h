#pragma once

#include "core/models/MediaItem.h"

#include <QJsonObject>
#include <QList>
#include <optional>

namespace zel {

// An album page: the album, its tracks in order and its artist when known.
struct AlbumBundle {
    MediaItem album;
    QList<MediaItem> tracklist;
    std::optional<MediaItem> artist;

    QJsonObject toJson() const;
    // Throws FormatException when the album is missing or an item does not read.
    static AlbumBundle fromJson(const QJsonObject &json);

    bool operator==(const AlbumBundle &) const = default;
};

}

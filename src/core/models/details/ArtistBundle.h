#pragma once

#include "ArtistFacts.h"
#include "core/models/ArtistProfile.h"
#include "core/models/MediaItem.h"

#include <QJsonObject>
#include <QList>
#include <optional>

namespace zel {

// An artist page: the artist, its profile when known, top songs, albums and facts
// (the empty facts when nothing is known).
struct ArtistBundle {
    MediaItem artist;
    std::optional<ArtistProfile> profile;
    QList<MediaItem> topSongs;
    QList<MediaItem> albums;
    ArtistFacts facts;

    QJsonObject toJson() const;
    // Throws FormatException when the artist is missing or an item or the profile does
    // not read. Facts of another shape read as the empty facts.
    static ArtistBundle fromJson(const QJsonObject &json);

    bool operator==(const ArtistBundle &) const = default;
};

}

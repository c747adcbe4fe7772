#pragma once

#include "core/models/MediaItem.h"

#include <QJsonObject>
#include <QList>

namespace zel {

// A podcast page: the podcast, related podcasts and its episodes.
struct PodcastBundle {
    MediaItem podcast;
    QList<MediaItem> relatedPodcasts;
    QList<MediaItem> episodes;

    QJsonObject toJson() const;
    // Throws FormatException when the podcast is missing or an item does not read.
    static PodcastBundle fromJson(const QJsonObject &json);

    bool operator==(const PodcastBundle &) const = default;
};

}

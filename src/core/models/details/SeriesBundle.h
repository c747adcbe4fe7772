#pragma once

#include "core/models/MediaItem.h"
#include "core/models/Season.h"

#include <QJsonObject>
#include <QList>

namespace zel {

// A series page: the series and its seasons.
struct SeriesBundle {
    MediaItem series;
    QList<Season> seasons;

    QJsonObject toJson() const;
    // Throws FormatException when the series is missing, "seasons" is not an array or
    // one of its elements is not a season object.
    static SeriesBundle fromJson(const QJsonObject &json);

    bool operator==(const SeriesBundle &) const = default;
};

}

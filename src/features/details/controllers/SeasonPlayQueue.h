#pragma once

#include "core/models/MediaItem.h"
#include "core/models/SeriesDetail.h"

#include <QList>
#include <optional>

namespace zel {

// A season's episodes as playable items, in order, carrying the series item's premium
// flag, artwork and backdrop wherever the series has them. Empty for a season index out
// of range.
QList<MediaItem> seasonPlayQueue(const SeriesDetail &series, const std::optional<MediaItem> &seriesItem,
                                 qsizetype seasonIndex);

}

#pragma once

#include "Playlist.h"
#include "core/models/MediaItem.h"

#include <QHash>
#include <QList>
#include <chrono>

namespace zel {

// A playlist's items to show and play, in playlist order: a service playlist's items
// from the display data it carries; a local playlist's ids resolved in the sample
// catalogue, the known series and the items seen in this session, leaving out ids
// none of them knows.
QList<MediaItem> playlistDisplayItems(const Playlist &playlist);

// The known length of each item by media id: the service's figure first, else the
// item's media source; zero and unknown lengths are left out.
QHash<QString, std::chrono::milliseconds> playlistItemDurations(const Playlist &playlist,
                                                                const QList<MediaItem> &displayItems);

}

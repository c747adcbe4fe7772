#pragma once

#include "DownloadItem.h"
#include "core/models/MediaItem.h"

#include <QList>
#include <optional>

namespace zel {

// The item as its finished download plays it: the first download of the item that is
// done and whose file is still on disk, as the item's source (video for movies and
// series, audio otherwise). None when there is no such download: the item streams.
std::optional<MediaItem> offlineCopyOf(const QList<DownloadItem> &downloads, const MediaItem &item);

}

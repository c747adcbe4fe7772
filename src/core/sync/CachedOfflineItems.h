#pragma once

#include "core/cache/AppCache.h"
#include "core/models/MediaItem.h"

#include <QList>
#include <QString>
#include <optional>

namespace zel {

// The titles the details cache can show without the network: the main item of each
// cached detail bundle, and each cached movie, least recently used first, one per id.
// Given a viewer scope, a page cached for another viewer ("<other scope>|...") is left
// out; unscoped pages (the built-in catalogue's) are everyone's.
QList<MediaItem> cachedOfflineItems(AppCache &cache = appCache(), const std::optional<QString> &viewerScope = std::nullopt);

}

#pragma once

#include "core/cache/AppCache.h"
#include "core/models/MediaItem.h"

#include <QList>

namespace zel {

// The titles the details cache can show without the network: the main item of each
// cached detail bundle, and each cached movie, least recently used first, one per id.
QList<MediaItem> cachedOfflineItems(AppCache &cache = appCache());

}

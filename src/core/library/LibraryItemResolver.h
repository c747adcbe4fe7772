#pragma once

#include "core/models/MediaItem.h"

#include <optional>

namespace zel {

// The item behind an id the library keeps: the built-in sample catalogue first, then
// an episode of a known series, then the items seen in this session. Nothing for an id
// none of them knows.
std::optional<MediaItem> resolveLibraryItem(const QString &id);

}

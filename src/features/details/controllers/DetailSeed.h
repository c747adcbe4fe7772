#pragma once

#include "core/models/MediaItem.h"

#include <optional>

namespace zel {

// The item the registry already holds under the id when it is of the page's kind, so a
// page can show its title and artwork while the first load runs.
std::optional<MediaItem> detailSeed(const QString &id, MediaKind kind);

}

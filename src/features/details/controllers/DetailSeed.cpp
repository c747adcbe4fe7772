#include "DetailSeed.h"

#include "core/cache/MediaItemRegistry.h"

namespace zel {

std::optional<MediaItem> detailSeed(const QString &id, MediaKind kind)
{
    std::optional<MediaItem> item = mediaItemRegistry().lookup(id);
    if (item && item->kind() == kind)
        return item;
    return std::nullopt;
}

}

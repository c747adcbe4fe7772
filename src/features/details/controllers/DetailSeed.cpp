#include "DetailSeed.h"

#include "core/cache/MediaItemRegistry.h"
#include "core/downloads/DownloadedTitle.h"
#include "core/downloads/DownloadStore.h"

namespace zel {

std::optional<MediaItem> detailSeed(const QString &id, MediaKind kind)
{
    std::optional<MediaItem> item = mediaItemRegistry().lookup(id);
    if (item && item->kind() == kind)
        return item;
    return std::nullopt;
}

MediaItem downloadedInsteadOf(std::exception_ptr failure, const QString &id, MediaKind kind)
{
    if (std::optional<MediaItem> downloaded = downloadedTitle(downloadStore().items(), id, kind))
        return *downloaded;
    std::rethrow_exception(failure);
}

}

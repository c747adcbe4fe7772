/*
 * Finds a title in what the process already holds, the item registry or the download store,
 * without sending a request.
 */
#include "DetailSeed.h"

#include "core/cache/MediaItemRegistry.h"
#include "core/downloads/DownloadedTitle.h"
#include "core/downloads/DownloadStore.h"

namespace zel {

std::optional<MediaItem> detailSeed(const QString &id, MediaKind kind)
{
    std::optional<MediaItem> item = mediaItemRegistry().lookup(id);
    // An id registered under another kind counts as unknown, so a page gets no item of the wrong
    // kind.
    if (item && item->kind() == kind)
        return item;
    return std::nullopt;
}

std::optional<MediaItem> downloadedSeed(const QString &id, MediaKind kind)
{
    const DownloadStore *store = existingDownloadStore();
    // A null store means no downloads, the same answer as a store without this title.
    return store ? downloadedTitle(store->items(), id, kind) : std::nullopt;
}

MediaItem downloadedInsteadOf(std::exception_ptr failure, const QString &id, MediaKind kind)
{
    if (std::optional<MediaItem> downloaded = downloadedSeed(id, kind))
        return *downloaded;
    std::rethrow_exception(failure);
}

}

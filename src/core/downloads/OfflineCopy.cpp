/*
 * Gives an item its downloaded file as source, by scanning the downloads once and copying the item
 * with nothing but the source changed.
 */
#include "OfflineCopy.h"

#include <QFileInfo>

namespace zel {

std::optional<MediaItem> offlineCopyOf(const QList<DownloadItem> &downloads, const MediaItem &item)
{
    for (const DownloadItem &download : downloads) {
        if (download.mediaId != item.id() || download.status != DownloadItemStatus::done || !download.filePath)
            continue;
        // A file deleted behind the app's back counts as not downloaded.
        if (!QFileInfo(*download.filePath).isFile())
            return std::nullopt;
        const QUrl file = QUrl::fromLocalFile(*download.filePath);
        const bool video = item.kind() == MediaKind::movie || item.kind() == MediaKind::series;
        // The file's own length is not read: the duration comes from the item's present source, or
        // is zero when it has none.
        const auto duration = item.source() ? item.source()->duration() : std::chrono::microseconds::zero();
        MediaItem::Changes changes;
        changes.source = video ? MediaSource(std::nullopt, file, duration) : MediaSource(file, std::nullopt, duration);
        return item.copyWith(changes);
    }
    return std::nullopt;
}

}

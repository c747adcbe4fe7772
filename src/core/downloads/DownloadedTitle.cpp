/*
 * Builds catalogue items from what finished downloads keep, so a page or the player can work from
 * the local file alone. The lookup scans the list in order and passes the first entry that fits to
 * the same builder that callers can use directly.
 */
#include "DownloadedTitle.h"

#include <QFileInfo>

namespace zel {

MediaItem downloadedMediaItem(const DownloadItem &download)
{
    // Stays empty without a file path, and the item then has no source. The disk is not asked
    // here; downloadedTitle does that before it calls.
    std::optional<MediaSource> file;
    if (download.filePath) {
        const QUrl url = QUrl::fromLocalFile(*download.filePath);
        const bool video = download.kind == MediaKind::movie || download.kind == MediaKind::series;
        file = video ? MediaSource(std::nullopt, url, std::chrono::microseconds::zero())
                     : MediaSource(url, std::nullopt, std::chrono::microseconds::zero());
    }
    return MediaItem(MediaItem::Fields{
        .id = download.mediaId,
        .title = download.title,
        .subtitle = download.subtitle,
        .kind = download.kind,
        .artSeed = download.artSeed,
        .source = file,
        .albumId = download.albumId,
        .premiumFlag = download.isPremium,
        .artworkUrl = download.artUrl,
        .isPodcastEpisode = download.kind == MediaKind::podcast,
    });
}

bool isDownloadedEpisode(const DownloadItem &download)
{
    // A series download that has no seriesId does not count as an episode, while a podcast needs
    // no such id.
    return download.kind == MediaKind::podcast || (download.kind == MediaKind::series && download.seriesId);
}

std::optional<MediaItem> downloadedTitle(const QList<DownloadItem> &downloads, const QString &mediaId, MediaKind kind)
{
    for (const DownloadItem &download : downloads) {
        // The disk is asked last, so only entries that already match cost a file lookup.
        if (download.mediaId == mediaId && download.kind == kind && download.status == DownloadItemStatus::done
            && download.filePath && QFileInfo(*download.filePath).isFile()) {
            return downloadedMediaItem(download);
        }
    }
    return std::nullopt;
}

}

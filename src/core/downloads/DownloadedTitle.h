#pragma once

#include "DownloadItem.h"
#include "core/models/MediaItem.h"

#include <QList>
#include <optional>

namespace zel {

// The catalogue item a download stands for, from what the download keeps, with its file
// as the source: enough to open its page and play without the service.
MediaItem downloadedMediaItem(const DownloadItem &download);

// Whether the download is one episode of a series or a podcast (a podcast's only files
// are its episodes'), which plays rather than opens a page.
bool isDownloadedEpisode(const DownloadItem &download);

// The item of the first finished download of the media id whose file is still there,
// when that item is of the given kind.
std::optional<MediaItem> downloadedTitle(const QList<DownloadItem> &downloads, const QString &mediaId, MediaKind kind);

}

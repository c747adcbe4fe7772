#pragma once

#include "core/models/MediaKind.h"

#include <QString>
#include <optional>

namespace zel {

struct DownloadItem;

// The folders finished downloads are sorted into, in this order.
enum class DownloadCategory { music, movie, series, podcast };

// Throws AppException "artist content is never downloadable" for an artist.
DownloadCategory categoryFor(MediaKind kind);

// The lower-case host of the trimmed URL; nothing when it is not a URL with a host.
std::optional<QString> downloadUrlHost(const QString &url);

// Server text made safe as one file or folder name: separators and control characters
// become "_", leading dots are replaced, "." and ".." cannot result, and the name is
// at most 120 characters long. Empty text becomes "_".
QString safeDownloadPathName(const QString &text);

// The folder of a finished file, relative to the shared downloads location: "Music",
// "Movies", "Series/<series id or media id>", "Podcasts/<series id or media id>".
QString sharedStorageSubdirectoryFor(const DownloadItem &item);

// The id with every character outside A-Z, a-z, 0-9, "_", "." and "-" replaced by "_",
// followed by the URL path's extension (1 to 6 lower-case letters or digits) unless the
// id already ends with it; made safe as a file name.
QString downloadFilename(const QString &id, const QString &url);

}

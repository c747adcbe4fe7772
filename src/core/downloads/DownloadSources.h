#pragma once

#include "DownloadItem.h"
#include "SubtitleChildren.h"
#include "core/settings/SettingsEnums.h"

#include <QCoroTask>

namespace zel {

class MediaItem;
class PlaybackManifest;
class PlaybackManifestSource;

// Where a download comes from: address, announced size, quality bucket and subtitles.
struct ResolvedDownloadSource {
    std::optional<QString> url;
    qint64 expectedBytes = 0;
    QString quality;
    bool fromItemSource = false;
    QList<SubtitleTrack> subtitles;
};

// Optional fields of mediaItemToDownloadItem.
struct DownloadItemExtras {
    std::optional<QString> albumId;
    std::optional<int> episodeNumber;
    qint64 expectedBytes = 0;
    QString quality;
    std::optional<int> seasonNumber;
    std::optional<QString> seriesId;
};

DownloadItem mediaItemToDownloadItem(const MediaItem &item, const DownloadItemExtras &extras = {});
// The media source's video address, else its audio address.
std::optional<QString> downloadUrlFor(const MediaItem &item);
// "sd", "hd", "fhd" or "" from a quality label ("720p", "320kbps", "hd").
QString coarseQualityBucket(const QString &label, bool isAudio);
// Songs, albums and podcasts download as audio files.
bool downloadsAsAudio(const MediaItem &item);
// The manifest's subtitle files as the store takes them.
QList<SubtitleTrack> downloadSubtitlesOf(const PlaybackManifest &manifest);
// The manifest's best download for the wanted quality; without a manifest source, the
// item's own address. An API or network failure counts as no manifest.
QCoro::Task<ResolvedDownloadSource> resolveDownloadSource(MediaItem item, PlaybackManifestSource *manifests,
                                                          StreamQuality wanted);

}

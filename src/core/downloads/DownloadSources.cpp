/*
 * Turns a media item into a download entry and finds the address to fetch it from.
 * resolveDownloadSource() asks the manifest source when there is one and otherwise takes the
 * address in the item itself. From a manifest it also fills in the size, the subtitles and a
 * quality reduced to a coarse bucket. A result without an address means that nothing could be
 * resolved.
 */
#include "DownloadSources.h"

#include "base/WebUrl.h"
#include "core/models/MediaItem.h"
#include "core/network/ApiException.h"
#include "core/network/NetworkException.h"
#include "core/playback/data/PlaybackManifest.h"
#include "PlaybackManifestSource.h"

#include <QRegularExpression>

namespace zel {

DownloadItem mediaItemToDownloadItem(const MediaItem &item, const DownloadItemExtras &extras)
{
    DownloadItem download;
    // The download shares the media item's id, so an item has at most one entry in a list keyed by
    // id.
    download.id = download.mediaId = item.id();
    download.title = item.title();
    download.subtitle = item.subtitle();
    download.kind = item.kind();
    download.artSeed = item.artSeed();
    download.artUrl = item.artworkUrl();
    download.seriesId = extras.seriesId;
    download.seasonNumber = extras.seasonNumber;
    download.episodeNumber = extras.episodeNumber;
    download.albumId = extras.albumId;
    download.quality = extras.quality;
    download.status = DownloadItemStatus::queued;
    download.expectedBytes = extras.expectedBytes;
    download.isPremium = item.isPremium();
    return download;
}

std::optional<QString> downloadUrlFor(const MediaItem &item)
{
    if (!item.source())
        return std::nullopt;
    if (item.source()->videoUrl())
        return item.source()->videoUrl()->toString();
    if (item.source()->audioUrl())
        return item.source()->audioUrl()->toString();
    return std::nullopt;
}

// A bucket name passes through unchanged; otherwise the digits of the label are read as one number
// and compared with limits for audio or video. "720p" becomes 720 and gives "hd"; a label without
// digits gives an empty string.
QString coarseQualityBucket(const QString &label, bool isAudio)
{
    const QString text = label.trimmed().toLower();
    if (text.isEmpty())
        return {};
    if (text == QLatin1String("sd") || text == QLatin1String("hd") || text == QLatin1String("fhd"))
        return text;
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
    QString digits = text;
    digits.remove(nonDigits);
    bool ok = false;
    // Twelve digits fit into 64 bits, so a long label cannot overflow; with no digits the
    // conversion fails and ok is false.
    const qint64 number = digits.left(12).toLongLong(&ok);
    if (!ok)
        return {};
    // For audio, 256 is still "hd" and 320 is "fhd"; 128 is the lowest "hd" value.
    if (isAudio)
        return number > 256 ? QStringLiteral("fhd") : number >= 128 ? QStringLiteral("hd") : QStringLiteral("sd");
    return number >= 1080 ? QStringLiteral("fhd") : number >= 720 ? QStringLiteral("hd") : QStringLiteral("sd");
}

// The item is taken by value because the coroutine still reads it after waiting for the manifest.
QCoro::Task<ResolvedDownloadSource> resolveDownloadSource(MediaItem item, PlaybackManifestSource *manifests,
                                                          StreamQuality wanted)
{
    if (!manifests) {
        ResolvedDownloadSource own;
        own.url = downloadUrlFor(item);
        // Tells the caller that the address came from the item, so size, quality and subtitles
        // stay at their defaults.
        own.fromItemSource = true;
        co_return own;
    }
    std::optional<PlaybackManifest> manifest;
    try {
        auto fetch = manifests->manifest(item.id(), false);
        manifest = co_await std::move(fetch);
    } catch (const ApiException &) {
    } catch (const NetworkException &) {
    }
    // Reached after a swallowed API or network error; other exceptions pass on to whoever awaits
    // the task.
    if (!manifest)
        co_return ResolvedDownloadSource{};
    const auto best = manifest->bestDownloadFor(wanted);
    if (!best)
        co_return ResolvedDownloadSource{};
    ResolvedDownloadSource source;
    source.url = best->url.toString();
    // An unknown size becomes 0, which the store's size calculation treats as nothing to count.
    source.expectedBytes = best->sizeBytes.value_or(0);
    source.quality = coarseQualityBucket(best->quality, downloadsAsAudio(item));
    source.subtitles = downloadSubtitlesOf(*manifest);
    co_return source;
}

bool downloadsAsAudio(const MediaItem &item)
{
    return item.kind() == MediaKind::song || item.kind() == MediaKind::album || item.kind() == MediaKind::podcast;
}

QList<SubtitleTrack> downloadSubtitlesOf(const PlaybackManifest &manifest)
{
    QList<SubtitleTrack> tracks;
    for (const ManifestSubtitle &subtitle : manifest.subtitles())
        tracks.append({subtitle.url.toString(), subtitle.format, subtitle.language});
    return tracks;
}

}

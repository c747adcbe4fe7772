/*
 * Finds an item's own stream URL, works out when it expires and decides whether playback may start
 * on it. The start gate and the manifest's expiry both rest on signedUrlExpiry(), which answers
 * the epoch for signing data it cannot read, so both treat such a URL as long expired.
 * withStreamUrl() replaces the same slot, audio or video, that embeddedStreamUrl() reads.
 */
#include "EmbeddedSource.h"

#include "base/NumberRange.h"

#include <QUrlQuery>

namespace zel {
namespace {

using namespace Qt::StringLiterals;

const QDateTime &epoch()
{
    static const QDateTime value = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    return value;
}

std::optional<qint64> decimalOf(const QUrlQuery &query, QLatin1StringView key)
{
    // A missing key and an unreadable number both give none; signedUrlExpiry() tests for the key
    // itself to tell them apart.
    if (!query.hasQueryItem(key))
        return std::nullopt;
    bool ok = false;
    const qint64 value = query.queryItemValue(key, QUrl::FullyDecoded).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The compact form YYYYMMDDTHHMMSSZ, exactly.
std::optional<QDateTime> parseAmzDate(const QString &text)
{
    if (text.size() != 16)
        return std::nullopt;
    // Adds the separators Qt expects: "20240131T101500Z" becomes "2024-01-31T10:15:00Z".
    const QString iso = text.mid(0, 4) + u'-' + text.mid(4, 2) + u'-' + text.mid(6, 5) + u':' + text.mid(11, 2)
                        + u':' + text.mid(13);
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODate);
    // A time not read as UTC is refused, since a zone offset would shift the expiry.
    if (!parsed.isValid() || parsed.timeSpec() != Qt::UTC)
        return std::nullopt;
    return parsed;
}

}

std::optional<QUrl> embeddedStreamUrl(const MediaItem &item)
{
    if (!item.source())
        return std::nullopt;
    return item.shape() == MediaShape::poster ? item.source()->videoUrl() : item.source()->audioUrl();
}

std::optional<QDateTime> signedUrlExpiry(const QUrl &url)
{
    const QUrlQuery query(url);
    // One of the two keys is enough, so a URL with half the pair counts as expired and not as
    // unsigned.
    if (query.hasQueryItem("X-Amz-Date"_L1) || query.hasQueryItem("X-Amz-Expires"_L1)) {
        const auto start = parseAmzDate(query.queryItemValue("X-Amz-Date"_L1, QUrl::FullyDecoded));
        const auto lifetime = decimalOf(query, "X-Amz-Expires"_L1);
        if (!start || !lifetime)
            return epoch();
        // A start at 10:15:00 with 3600 s ends at 11:15:00. Adding as double avoids the integer
        // overflow a huge lifetime could cause.
        return utcFromEpochSeconds(double(start->toSecsSinceEpoch()) + double(*lifetime)).value_or(epoch());
    }
    if (!query.hasQueryItem("expires"_L1) || !query.hasQueryItem("signature"_L1))
        return std::nullopt;
    const auto seconds = decimalOf(query, "expires"_L1);
    return seconds ? utcFromEpochSeconds(double(*seconds)).value_or(epoch()) : epoch();
}

bool isSameStreamObject(const QUrl &a, const QUrl &b)
{
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.path() == b.path();
}

PlaybackManifest manifestForEmbeddedPlayback(const PlaybackManifest &manifest, const QUrl &playingUrl)
{
    const auto urlExpiry = signedUrlExpiry(playingUrl);
    if (!urlExpiry)
        return manifest;
    // A manifest without an expiry takes the URL's, so isStale() can become true for it.
    if (!manifest.expiresAt() || *urlExpiry < *manifest.expiresAt())
        return manifest.withExpiresAt(*urlExpiry);
    return manifest;
}

bool canStartOnEmbeddedSource(const MediaItem &item, bool isTrailer, const QDateTime &now,
                              std::optional<std::chrono::microseconds> startAt)
{
    const auto url = embeddedStreamUrl(item);
    if (!url || url->scheme().isEmpty())
        return false;
    // With the 300 s margin, a URL that ends at 12:00:00 is refused from 11:55:00 on.
    if (const auto expiry = signedUrlExpiry(*url); expiry && now >= expiry->addSecs(-signedUrlStartMargin.count()))
        return false;
    return startAt || isTrailer || item.kind() == MediaKind::song || item.kind() == MediaKind::album;
}

MediaItem withStreamUrl(const MediaItem &item, const QUrl &url)
{
    const std::optional<MediaSource> &own = item.source();
    const auto duration = own ? own->duration() : std::chrono::microseconds::zero();
    const std::optional<QUrl> audio = own ? own->audioUrl() : std::nullopt;
    const std::optional<QUrl> video = own ? own->videoUrl() : std::nullopt;
    MediaSource source = item.shape() == MediaShape::poster ? MediaSource(audio, url, duration)
                                                            : MediaSource(url, video, duration);
    return item.copyWith(MediaItem::Changes{.source = std::move(source)});
}

}

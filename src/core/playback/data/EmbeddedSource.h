#pragma once

#include "core/models/MediaItem.h"
#include "PlaybackManifest.h"

#include <QDateTime>
#include <QUrl>
#include <chrono>
#include <optional>

namespace zel {

// Rules for an item's own media URL (its embedded source): which URL it is, when a
// signed URL stops working, and whether playback may start on it before the manifest.

// The video URL for movies and series, the audio URL for every other kind; nothing
// without a source or that URL.
std::optional<QUrl> embeddedStreamUrl(const MediaItem &item);

// When a signed URL stops working. S3-style ("X-Amz-Date" plus "X-Amz-Expires"
// seconds; either unreadable gives the epoch, so the URL counts as long expired), or
// "expires" (seconds since the epoch, the epoch when unreadable) together with
// "signature". Nothing for a URL that is not signed that way.
std::optional<QDateTime> signedUrlExpiry(const QUrl &url);

// Whether both URLs address the same stored object: same host (any letter case) and
// path; scheme, port and query (the signature) do not count. Tells a re-signed URL of
// the stream already playing from another stream.
bool isSameStreamObject(const QUrl &a, const QUrl &b);

// The manifest of a playback that started on the given URL: its expiry becomes the
// earlier of its own and the URL's.
PlaybackManifest manifestForEmbeddedPlayback(const PlaybackManifest &manifest, const QUrl &playingUrl);

// Whether the play gate may start at once on the embedded URL, before the manifest: the
// URL has a scheme and is not within signedUrlStartMargin of its expiry, and a start
// position was requested, it is a trailer, or the item is a song or an album (other
// items wait for the manifest's resume position).
bool canStartOnEmbeddedSource(const MediaItem &item, bool isTrailer, const QDateTime &now,
                              std::optional<std::chrono::microseconds> startAt);

inline constexpr std::chrono::seconds signedUrlStartMargin{300};

// The item playing another stream of itself: for movies and series the URL becomes the
// video and the audio stays; for every other kind it becomes the audio and the video
// stays. The duration is the item's own (zero without a source).
MediaItem withStreamUrl(const MediaItem &item, const QUrl &url);

}

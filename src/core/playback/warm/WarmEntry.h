#pragma once

#include "core/models/MediaItem.h"
#include "core/playback/data/PlaybackManifest.h"

#include <QDateTime>
#include <optional>

namespace zel {

// url: a stream URL resolved from a manifest; bytes: a downloaded local file.
enum class WarmTier { url, bytes };

// A source ready to load for an item near the current one, held in memory only (its
// URLs are signed).
struct WarmEntry {
    WarmTier tier = WarmTier::url;
    MediaSource source;
    PlaybackManifest manifest;
    std::optional<QDateTime> expiry;

    bool isExpired(const QDateTime &now) const { return expiry && now >= *expiry; }
};

}

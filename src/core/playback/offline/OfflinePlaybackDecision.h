#pragma once

#include "core/models/MediaItem.h"
#include "core/playback/data/PlaybackManifest.h"

#include <variant>

namespace zel {

// Play from the downloaded file: the item with the file as its source, and a manifest
// holding only the subtitle files downloaded beside it.
struct OfflinePlayable {
    MediaItem item;
    PlaybackManifest manifest;
};
// Downloaded, but the offline entitlement refuses it: a premium refusal for the callers.
struct OfflineBlocked {};
// Not downloaded, not finished, or the file is gone: the item streams.
struct OfflineUnavailable {};

using OfflinePlaybackDecision = std::variant<OfflineUnavailable, OfflineBlocked, OfflinePlayable>;

}

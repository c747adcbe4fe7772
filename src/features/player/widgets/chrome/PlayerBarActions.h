#pragma once

#include "core/playback/data/PlaybackManifest.h"
#include "PlayerBarAction.h"

#include <optional>

namespace zel {

class PlaybackController;

// The control bar's mute action: primary, rank 3; its icon follows the volume.
PlayerBarAction playerMuteAction(PlaybackController &playback);
// The speed and volume sheets: never primary, so always in the overflow menu.
PlayerBarAction playerSpeedAction(PlaybackController &playback, QWidget *context);
PlayerBarAction playerVolumeAction(PlaybackController &playback, QWidget *context);
// The quality menu, never primary; none without a manifest or with nothing to choose,
// disabled without onSelect.
std::optional<PlayerBarAction> playerQualityAction(QWidget *context, const std::optional<PlaybackManifest> &manifest,
                                                   const std::optional<PlaybackVariant> &current,
                                                   std::function<void(const PlaybackVariant &)> onSelect);

struct PlayerSubtitlesActionOptions {
    // The built-in subtitle file's switch, offered when the manifest has no tracks.
    std::function<void()> onToggleSubtitles;
    bool primary = true;
    int rank = 0;
    bool subtitlesEnabled = false;
};
// The subtitle menu when the manifest has tracks; else the built-in file's switch when
// one is given; else none.
std::optional<PlayerBarAction> playerSubtitlesAction(QWidget *context, const std::optional<PlaybackManifest> &manifest,
                                                     const std::optional<ManifestSubtitle> &selected,
                                                     std::function<void(const std::optional<ManifestSubtitle> &)> onSelect,
                                                     PlayerSubtitlesActionOptions options = {});
// Muted, low and high volume icons (at or below 0.0001 counts as muted).
GlassGlyph volumeGlyphFor(double volume);

}

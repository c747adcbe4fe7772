#pragma once

#include "PlayerBarAction.h"

namespace zel {

class PlaybackController;

// The control bar's mute action: primary, rank 3; its icon follows the volume.
PlayerBarAction playerMuteAction(PlaybackController &playback);
// The speed and volume sheets: never primary, so always in the overflow menu.
PlayerBarAction playerSpeedAction(PlaybackController &playback, QWidget *context);
PlayerBarAction playerVolumeAction(PlaybackController &playback, QWidget *context);
// Muted, low and high volume icons (at or below 0.0001 counts as muted).
GlassGlyph volumeGlyphFor(double volume);

}

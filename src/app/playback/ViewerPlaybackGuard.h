#pragma once

namespace zel {

class PlaybackController;
class PlayerOverlayController;

// What one viewer plays is theirs: a switch of the active profile and a sign-out end the
// playback session (the player closes, the queue and what was kept ready go) at the
// moment the change is announced, while the profile and the tokens are still the
// leaving viewer's, so its last progress, history and saved queue go under its own
// profile and the next viewer starts with nothing of it to resume. A guest who signs in
// keeps what plays when the profile taken on may watch it.
void endPlaybackWithItsViewer(PlaybackController &playback, PlayerOverlayController &overlay);

}

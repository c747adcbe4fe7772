#pragma once

namespace zel {

class AuthRepository;
class PlaybackController;
class PlayerOverlayController;

// What one viewer plays is theirs: a switch of the active profile and a sign-out end the
// playback session (the player closes, the queue and what was kept ready go), so the
// next viewer starts with nothing to resume. Connect it before anything else follows the
// active profile, so the previous viewer's progress is still recorded as theirs.
void endPlaybackWithItsViewer(AuthRepository &auth, PlaybackController &playback, PlayerOverlayController &overlay);

}

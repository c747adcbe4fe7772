#pragma once

namespace zel {

class AuthRepository;
class PlaybackController;

// Signing out ends a session whose item is for members only: the mini player does not
// go on offering what the signed-out user may no longer play. Free items stay.
void closeMembersOnlySessionOnSignOut(AuthRepository &auth, PlaybackController &playback);

}

#pragma once

namespace zel {

// Publishes the process player on the session bus as an MPRIS player, so that the
// desktop's media widget and media keys drive it. Without a session bus it does
// nothing; a bus that refuses the name throws AppException with the reason.
void startMediaSession();

}

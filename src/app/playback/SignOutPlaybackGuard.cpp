/*
 * Listens for the unauthenticated event and closes a session whose item is premium and not
 * unlocked.
 */
#include "SignOutPlaybackGuard.h"

#include "core/playback/PlaybackController.h"
#include "features/auth/data/AuthRepository.h"

namespace zel {

void closeMembersOnlySessionOnSignOut(AuthRepository &auth, PlaybackController &playback)
{
    // The controller is the connection's context: the link goes with it.
    QObject::connect(&auth, &AuthRepository::authState, &playback, [&playback](AuthEvent event) {
        if (event != AuthEvent::unauthenticated)
            return;
        // A pending item counts before the queue's current one, so a play still starting is judged
        // too.
        const MediaItem item = playback.pendingItem().value_or(playback.queue().current());
        if (item.isPremium() && !playback.isPremiumUnlocked())
            playback.closeSession();
    });
}

}

#include "ViewerPlaybackGuard.h"

#include "core/data/ActiveProfile.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "features/auth/data/AuthRepository.h"

namespace zel {

void endPlaybackWithItsViewer(AuthRepository &auth, PlaybackController &playback, PlayerOverlayController &overlay)
{
    const auto end = [&playback, &overlay] {
        overlay.close();
        playback.endViewerSession(activeProfileId().value());
    };
    // The controller is each connection's context: the links go with it.
    QObject::connect(&activeProfileId(), &ChangeNotifier::changed, &playback, end);
    QObject::connect(&auth, &AuthRepository::authState, &playback, [end](AuthEvent event) {
        if (event == AuthEvent::unauthenticated)
            end();
    });
}

}

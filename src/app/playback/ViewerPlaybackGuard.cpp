#include "ViewerPlaybackGuard.h"

#include "core/data/ViewerChange.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"

namespace zel {

void endPlaybackWithItsViewer(PlaybackController &playback, PlayerOverlayController &overlay)
{
    // The controller is the connection's context: the link goes with it.
    QObject::connect(&viewerChange(), &ViewerChange::leaving, &playback, [&playback, &overlay](const QString &next) {
        overlay.close();
        playback.endViewerSession(next);
    });
}

}

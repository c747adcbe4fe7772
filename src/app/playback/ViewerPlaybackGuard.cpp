#include "ViewerPlaybackGuard.h"

#include "core/data/ViewerChange.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"

namespace zel {
namespace {

// What a guest plays goes on after the sign-in when the profile taken on may watch it.
bool goesOnForSignedInViewer(const PlaybackController &playback, const QString &viewer, ViewerChangeKind kind)
{
    return kind == ViewerChangeKind::signIn && playback.sessionOpen().value() && playback.queue().hasCurrent()
           && !appActiveProfileCache().isBlockedFor(viewer, playback.queue().current());
}

}

void endPlaybackWithItsViewer(PlaybackController &playback, PlayerOverlayController &overlay)
{
    // The controller is the connection's context: the link goes with it.
    QObject::connect(&viewerChange(), &ViewerChange::leaving, &playback,
                     [&playback, &overlay](const QString &next, ViewerChangeKind kind) {
                         if (goesOnForSignedInViewer(playback, next, kind)) {
                             playback.continueForSignedInViewer(next);
                             return;
                         }
                         overlay.close();
                         playback.endViewerSession(next);
                     });
}

}

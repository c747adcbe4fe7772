#pragma once

#include "PlaybackPhase.h"

namespace zel {

class MediaItem;
class PlaybackController;
class PlayerOverlayController;

// One play request from the tap until the player shows, so that the player can say
// "preparing" at once and a request that a newer one replaced ends quietly.
class PendingPlay {
public:
    // Registers the request (phase requested); opens the overlay at once when asked to
    // and it is not expanded yet. An overlay held open for an earlier request that never
    // presented the player counts as opened by this one.
    static PendingPlay begin(PlaybackController &controller, PlayerOverlayController &overlay, const MediaItem &item,
                             bool openNow);

    const PlayRequest &request() const { return m_request; }
    PlaybackController &controller() const { return *m_controller; }
    bool isCurrent() const;
    void preparing() const;
    // Shows the player; an overlay this request opened and the user collapsed since
    // stays collapsed.
    void presentPlayer() const;
    // Ends a request that is still current, and closes the overlay it opened; a request
    // that a newer one replaced leaves everything to that one.
    void abandon() const;

private:
    PendingPlay(PlaybackController &controller, PlayerOverlayController &overlay, PlayRequest request, bool openedHere);

    PlaybackController *m_controller = nullptr;
    PlayerOverlayController *m_overlay = nullptr;
    PlayRequest m_request;
    bool m_openedHere = false;
};

}

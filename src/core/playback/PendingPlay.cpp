#include "PendingPlay.h"

#include "core/utils/UncaughtErrors.h"
#include "PlaybackController.h"
#include "PlayerOverlayController.h"

namespace zel {

namespace {

void openOverlay(PlayerOverlayController &overlay)
{
    startReportingFailure(overlay.open(), QStringLiteral("opening the player"));
}

}

PendingPlay::PendingPlay(PlaybackController &controller, PlayerOverlayController &overlay, PlayRequest request,
                         bool openedHere)
    : m_controller(&controller), m_overlay(&overlay), m_request(std::move(request)), m_openedHere(openedHere)
{
}

PendingPlay PendingPlay::begin(PlaybackController &controller, PlayerOverlayController &overlay, const MediaItem &item,
                               bool openNow)
{
    PlayRequest request = controller.beginPlayRequest(item);
    // An overlay that an earlier request opened and never presented is this one's now:
    // the earlier request ends silently, without closing it.
    const bool takenOver = overlay.heldForPendingPlay();
    const bool openedHere = takenOver || (openNow && !overlay.expanded());
    if (openedHere && !takenOver)
        openOverlay(overlay);
    if (openedHere)
        overlay.holdForPendingPlay();
    return PendingPlay(controller, overlay, std::move(request), openedHere);
}

bool PendingPlay::isCurrent() const { return m_request.id == m_controller->currentPlayRequestId(); }

void PendingPlay::preparing() const { m_controller->markPlayRequestPreparing(m_request); }

void PendingPlay::presentPlayer() const
{
    if (!m_openedHere || m_overlay->expanded())
        openOverlay(*m_overlay);
}

void PendingPlay::abandon() const
{
    // A newer request has taken over the overlay this one opened.
    if (!isCurrent())
        return;
    m_controller->settlePlayRequest(m_request);
    if (m_openedHere)
        m_overlay->close();
}

}

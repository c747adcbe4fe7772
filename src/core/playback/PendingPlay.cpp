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
    const bool openedHere = openNow && !overlay.expanded();
    if (openedHere)
        openOverlay(overlay);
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
    if (isCurrent())
        m_controller->settlePlayRequest(m_request);
    if (m_openedHere)
        m_overlay->close();
}

}

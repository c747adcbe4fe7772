/*
 * Expands and collapses the player overlay, telling the playback controller of each change before
 * listeners hear of it. open() may suspend while the item starts; close() runs straight through.
 * Calls that leave the state as it was emit nothing.
 */
#include "PlayerOverlayController.h"

#include "PlaybackController.h"
#include "base/ProcessServices.h"

#include <QPointer>

namespace zel {
namespace {

PlayerOverlayController *g_overlayOverride = nullptr;

}

PlayerOverlayController::PlayerOverlayController(PlaybackController *playback, QObject *parent)
    : ChangeNotifier(parent), m_playback(playback)
{
}

PlaybackController &PlayerOverlayController::playback() const { return m_playback ? *m_playback : demoPlayback(); }

QCoro::Task<void> PlayerOverlayController::open(std::optional<MediaItem> item,
                                                std::optional<std::chrono::microseconds> startAt)
{
    // The overlay can be destroyed while play is awaited, so members are touched afterwards only
    // if this guard still holds.
    QPointer<PlayerOverlayController> self(this);
    m_heldForPendingPlay = false;
    if (item) {
        auto started = playback().play(*item, PlaybackPlayOptions{.startAt = startAt});
        co_await started;
    }
    if (!self || m_expanded)
        co_return;
    m_expanded = true;
    playback().handleOverlayExpanded();
    emit changed();
}

void PlayerOverlayController::close()
{
    // The hold ends even when the overlay is already collapsed.
    m_heldForPendingPlay = false;
    if (!m_expanded)
        return;
    m_expanded = false;
    playback().handleOverlayCollapsed();
    emit changed();
}

PlayerOverlayController &demoPlayerOverlay()
{
    if (g_overlayOverride)
        return *g_overlayOverride;
    return ProcessServices::get([] { return std::make_unique<PlayerOverlayController>(); });
}

void setDemoPlayerOverlay(PlayerOverlayController *overlay) { g_overlayOverride = overlay; }

}

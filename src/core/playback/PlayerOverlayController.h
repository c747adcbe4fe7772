#pragma once

#include "base/ChangeNotifier.h"
#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <chrono>
#include <optional>

namespace zel {

class PlaybackController;

// Whether the full player overlay is expanded over the app shell. Collapsing it pauses
// a playing movie or episode; expanding it again resumes only that pause.
class PlayerOverlayController final : public ChangeNotifier {
    Q_OBJECT
public:
    // None: the process controller of the moment.
    explicit PlayerOverlayController(PlaybackController *playback = nullptr, QObject *parent = nullptr);

    bool expanded() const { return m_expanded; }
    // Plays the item first when one is given, then expands.
    QCoro::Task<void> open(std::optional<MediaItem> item = std::nullopt,
                           std::optional<std::chrono::microseconds> startAt = std::nullopt);
    void close();

    // Opened by a play request that has not shown the player yet. A newer request takes
    // the overlay over, so that whichever request ends last closes it when it fails.
    bool heldForPendingPlay() const { return m_heldForPendingPlay; }
    void holdForPendingPlay() { m_heldForPendingPlay = m_expanded; }

private:
    PlaybackController &playback() const;

    PlaybackController *m_playback = nullptr;
    bool m_expanded = false;
    bool m_heldForPendingPlay = false;
};

// The process overlay, created on first use. Tests install their own with
// setDemoPlayerOverlay and pass nullptr to go back to the process one.
PlayerOverlayController &demoPlayerOverlay();
void setDemoPlayerOverlay(PlayerOverlayController *overlay);

}

#pragma once

#include "core/models/MediaKind.h"

#include <QWidget>
#include <chrono>
#include <functional>

namespace zel {

class PlaybackController;

enum class MediaKeyCommand { playPause, fastForward, rewind };

// The keyboard's media play/pause, fast-forward and rewind keys.
bool isMediaKey(int key);

// How far the media keys move within an item of the kind: forward 30 s for podcasts,
// 15 s for movies and series, 10 s otherwise; back 15 s for podcasts, movies and
// series, 10 s otherwise. Play/pause moves nothing.
std::chrono::seconds mediaKeySkip(MediaKind kind, MediaKeyCommand command);

// Placed around the routed application: maps the media keys to the player. The action
// starts switched off, because the desktop already delivers these keys to the player
// through its media session; when switched on, it acts only while the player has
// something (its phase is not idle) and no editable text holds the keyboard focus.
class MediaKeyScope final : public QWidget {
    Q_OBJECT
public:
    // The player is looked up when a key arrives, so the scope can exist before it.
    using ControllerProvider = std::function<PlaybackController &()>;

    MediaKeyScope(QWidget *child, ControllerProvider controller, QWidget *parent = nullptr);

    void setActionEnabled(bool enabled) { m_actionEnabled = enabled; }
    bool isActionEnabled() const;

private:
    void invoke(MediaKeyCommand command);

    ControllerProvider m_controller;
    bool m_actionEnabled = false;
};

}

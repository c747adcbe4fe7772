#pragma once

#include "PlayerDecodeNotices.h"

namespace zel {

class PlaybackController;

// The decode notices the player shows, read from the playback controller's step-down
// coordinator.
class ControllerDecodeNotices final : public PlayerDecodeNotices {
    Q_OBJECT
public:
    explicit ControllerDecodeNotices(PlaybackController &playback, QObject *parent = nullptr);

    std::optional<QString> stepDownQuality() const override;
    void undoStepDown() override;
    void dismissStepDown() override;

    std::optional<MediaItem> struggleItem() const override;
    bool canTryLowerQuality() const override;
    void tryLowerQuality() override;
    void dismissStruggle() override;

private:
    PlaybackController &m_playback;
};

}

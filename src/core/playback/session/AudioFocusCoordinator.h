#pragma once

#include "core/playback/PlaybackControllerPorts.h"

#include <functional>
#include <memory>
#include <optional>

namespace zel {

class AudioInterruptionHandler;
class AudioSession;
class PlaybackController;

// The player's side of the system audio session: activates it when playback starts and
// deactivates it on pause or stop, pauses on interruptions through
// AudioInterruptionHandler, and can duck the volume. Until attach() has configured the
// session, focus requests do nothing.
class AudioFocusCoordinator final : public AudioFocusPort {
public:
    static constexpr double duckFactor = 0.35;

    struct Hooks {
        std::function<bool()> isPlaying;
        std::function<void()> togglePlayback; // not initiated by the user
        std::function<double()> currentVolume;
        std::function<void(double)> setEngineVolume;
    };

    explicit AudioFocusCoordinator(Hooks hooks);
    ~AudioFocusCoordinator() override;

    // The hooks into the controller; the volume is set on its engine directly, so the
    // controller's own volume setting survives a duck.
    static Hooks hooksFor(PlaybackController &controller);

    // Configures the session and listens to its events. A failure is printed and
    // leaves focus requests without effect; playback goes on.
    void attach(AudioSession &session);

    void request() override;
    void release() override;

    void pauseForInterruption();
    void duck();
    void unduck();

private:
    Hooks m_hooks;
    std::optional<double> m_volumeBeforeDuck;
    std::function<void(bool active)> m_activate;
    std::unique_ptr<AudioInterruptionHandler> m_interruptions;
};

}

#pragma once

#include "platform/audiosession/AudioSession.h"

#include <QObject>
#include <functional>

namespace zel {

// Pauses playback when the system interrupts it or the audio route becomes noisy. It
// never resumes. Once an interruption has paused playback, noisy-route events are
// ignored until playback resumes.
class AudioInterruptionHandler final : public QObject {
    Q_OBJECT
public:
    AudioInterruptionHandler(AudioSession &session, std::function<bool()> isPlaying, std::function<void()> pause,
                             QObject *parent = nullptr);

    // Playback started again: a later noisy route pauses again.
    void playbackResumed() { m_pausedByInterruption = false; }

private:
    void onInterrupted(AudioInterruptionPhase phase);
    void onBecomingNoisy();

    std::function<bool()> m_isPlaying;
    std::function<void()> m_pause;
    bool m_pausedByInterruption = false;
};

}

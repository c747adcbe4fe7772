#pragma once

#include <QObject>

namespace zel {

enum class AudioInterruptionPhase { began, ended };

// The system's audio session: configured once for media playback, activated while
// playing, and the source of interruptions (a call, another app taking the audio) and
// of the audio route becoming noisy (headphones unplugged). The desktop has no such
// facility: configuring and activating do nothing and no event ever arrives. Tests
// emit the signals to stand in for the system.
class AudioSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Media playback: category playback, mode default, no options.
    virtual void configureForPlayback() {}
    virtual void setActive(bool active) { Q_UNUSED(active); }

signals:
    void interrupted(zel::AudioInterruptionPhase phase);
    void becomingNoisy();
};

// The process session. Tests install their own and pass nullptr to go back.
AudioSession &appAudioSession();
void setAppAudioSession(AudioSession *session);

}

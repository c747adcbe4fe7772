/*
 * Links player state to the system audio session through four hooks, so the logic here needs no
 * controller of its own. attach() must succeed before request() and release() reach the session;
 * ducking works without it.
 */
#include "AudioFocusCoordinator.h"

#include "AudioInterruptionHandler.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/engine/PlaybackEngine.h"
#include "core/utils/UncaughtErrors.h"

#include <QDebug>
#include <algorithm>

namespace zel {

AudioFocusCoordinator::AudioFocusCoordinator(Hooks hooks) : m_hooks(std::move(hooks)) {}

AudioFocusCoordinator::~AudioFocusCoordinator() = default;

// The lambdas hold the controller by reference, so it must outlive them. The engine is asked for
// at each volume change, not stored.
AudioFocusCoordinator::Hooks AudioFocusCoordinator::hooksFor(PlaybackController &controller)
{
    return Hooks{
        .isPlaying = [&controller] { return controller.isPlaying(); },
        .togglePlayback = [&controller] { controller.toggle(false); },
        .currentVolume = [&controller] { return controller.volume(); },
        .setEngineVolume = [&controller](double level) { controller.engine().setVolume(level); },
    };
}

void AudioFocusCoordinator::attach(AudioSession &session)
{
    try {
        session.configureForPlayback();
        m_activate = [&session](bool active) { session.setActive(active); };
        m_interruptions = std::make_unique<AudioInterruptionHandler>(
            session, m_hooks.isPlaying, [this] { pauseForInterruption(); });
    } catch (...) {
        // A set m_activate implies that the interruption handler exists, and request() relies on
        // that.
        m_activate = nullptr;
        qDebug().noquote() << QStringLiteral("audio session initialisation failed, playback continues without it: ")
                                  + currentExceptionText();
    }
}

void AudioFocusCoordinator::request()
{
    if (!m_activate)
        return;
    m_activate(true);
    m_interruptions->playbackResumed();
}

void AudioFocusCoordinator::release()
{
    if (m_activate)
        m_activate(false);
}

void AudioFocusCoordinator::pauseForInterruption()
{
    // The hook is a toggle, so calling it while paused would start playback.
    if (m_hooks.isPlaying())
        m_hooks.togglePlayback();
}

void AudioFocusCoordinator::duck()
{
    // A second duck would save the lowered level as the original: 0.8 becomes 0.28, and again
    // 0.098. The saved volume doubles as the ducked flag.
    if (m_volumeBeforeDuck)
        return;
    m_volumeBeforeDuck = m_hooks.currentVolume();
    m_hooks.setEngineVolume(std::clamp(*m_volumeBeforeDuck * duckFactor, 0.0, 1.0));
}

void AudioFocusCoordinator::unduck()
{
    if (!m_volumeBeforeDuck)
        return;
    m_hooks.setEngineVolume(*m_volumeBeforeDuck);
    m_volumeBeforeDuck.reset();
}

}

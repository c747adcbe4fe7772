/*
 * Turns session signals into calls to the pause callback, each only while something is playing. An
 * interruption also sets a flag that silences noisy-route events until playbackResumed() clears
 * it.
 */
#include "AudioInterruptionHandler.h"

namespace zel {

AudioInterruptionHandler::AudioInterruptionHandler(AudioSession &session, std::function<bool()> isPlaying,
                                                   std::function<void()> pause, QObject *parent)
    : QObject(parent), m_isPlaying(std::move(isPlaying)), m_pause(std::move(pause))
{
    connect(&session, &AudioSession::interrupted, this, &AudioInterruptionHandler::onInterrupted);
    connect(&session, &AudioSession::becomingNoisy, this, &AudioInterruptionHandler::onBecomingNoisy);
}

void AudioInterruptionHandler::onInterrupted(AudioInterruptionPhase phase)
{
    // The end of an interruption leaves playback as the interruption left it.
    if (phase != AudioInterruptionPhase::began || !m_isPlaying())
        return;
    // Set only when playback was really running, so an interruption during a pause does not
    // suppress later noisy-route events.
    m_pausedByInterruption = true;
    m_pause();
}

void AudioInterruptionHandler::onBecomingNoisy()
{
    if (m_pausedByInterruption || !m_isPlaying())
        return;
    m_pause();
}

}

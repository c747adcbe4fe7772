/*
 * A sample needs three calls in order: begin() stores the tap, arm() with the same request id
 * stores the start position, and the first onPosition() that shows progress consumes both.
 * cancel() empties all three optionals, after which reports are ignored until the next begin() and
 * arm().
 */
#include "PlaybackStartProbe.h"

#include "core/perf/PerfMark.h"

namespace zel {

PlaybackStartProbe::PlaybackStartProbe(Logger logger, Stopwatch stopwatch)
    : m_logger(std::move(logger)), m_now(stopwatch ? std::move(stopwatch) : Stopwatch(&processStopwatch))
{
}

PlaybackStartProbe::Duration PlaybackStartProbe::processStopwatch()
{
    static const QElapsedTimer stopwatch = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(stopwatch.nsecsElapsed()));
}

void PlaybackStartProbe::begin(int requestId)
{
    m_requestId = requestId;
    m_tapTime = m_now();
    m_armedStart.reset();
    perfMark(QStringLiteral("play_tap"));
}

void PlaybackStartProbe::arm(int requestId, Duration start)
{
    if (m_requestId == requestId && m_tapTime)
        m_armedStart = start; // a late arm of an older request is ignored
}

void PlaybackStartProbe::onPosition(Duration position, bool playing, const MediaItem &item)
{
    if (!m_armedStart || !m_tapTime || !playing)
        return;
    // Armed at 30 s, a playing report at 30.2 s counts; one at 30 s or 45 s is skipped and leaves
    // the probe armed.
    const Duration advance = position - *m_armedStart;
    if (advance <= Duration::zero() || advance > maxAdvance)
        return;
    const Duration tapTime = *m_tapTime;
    // Disarmed before the logger runs, so one start yields at most one sample; the tap time was
    // copied because this clears it.
    cancel();
    const Duration elapsed = m_now() - tapTime;
    if (elapsed > maxElapsed)
        return;
    perfMark(QStringLiteral("engine_first_audio"));
    const bool cold = !m_hadSample;
    m_hadSample = true;
    if (m_logger)
        m_logger(PlaybackStartSample{item, elapsed, cold});
}

void PlaybackStartProbe::onNotPlaying()
{
    if (m_armedStart)
        cancel();
}

void PlaybackStartProbe::cancel()
{
    m_requestId.reset();
    m_tapTime.reset();
    m_armedStart.reset();
}

}

/*
 * Judges decoding by comparing successive statistics samples. start() opens a run; each tick()
 * reads a sample, updates the streaks of bad and good windows, and schedules the next tick or ends
 * the run. Parking halts the ticks but keeps the run and its played time until wake(), while
 * stop() ends it. Apart from inert, the callbacks are called without a check and must be set.
 */
#include "DecodeHealthMonitor.h"

#include "base/Clock.h"

namespace zel {

DecodeHealthMonitor::DecodeHealthMonitor(MpvDecodeStatsSource source, Callbacks callbacks, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_callbacks(std::move(callbacks)),
      m_timer(appClock().createTimer())
{
    connect(m_timer.get(), &ClockTimer::timeout, this, &DecodeHealthMonitor::tick);
}

DecodeHealthMonitor::~DecodeHealthMonitor() = default;

void DecodeHealthMonitor::start()
{
    // Clears the streaks, the inert count and the parked flag of an earlier run. Played time and
    // the healthy flag are reset only in start(), so they survive parking.
    stop();
    m_playedTime = Interval::zero();
    m_healthyReported = false;
    m_running = true;
    schedule(startupInterval);
}

void DecodeHealthMonitor::stop()
{
    m_timer->stop();
    m_running = false;
    m_parked = false;
    m_inertSamples = 0;
    resetWindow();
}

void DecodeHealthMonitor::wake()
{
    if (!m_running || !m_parked || !m_callbacks.shouldSample())
        return;
    m_parked = false;
    schedule(intervalForPlayedTime());
}

void DecodeHealthMonitor::resetWindow()
{
    // Dropping the baseline makes the next sample open a new window, so frames dropped across a
    // seek or a pause are not counted.
    m_previous.reset();
    m_badWindows = 0;
    m_goodWindows = 0;
}

void DecodeHealthMonitor::schedule(Interval interval)
{
    // One timer: a new schedule (or a stop) replaces the pending tick, so no tick of an
    // older run can fire.
    m_pendingInterval = interval;
    m_timer->start(interval);
}

void DecodeHealthMonitor::park()
{
    resetWindow();
    m_timer->stop();
    m_parked = true;
}

DecodeHealthMonitor::Interval DecodeHealthMonitor::intervalForPlayedTime() const
{
    return m_playedTime < startupPlayedTime ? startupInterval : steadyInterval;
}

bool DecodeHealthMonitor::isBadWindow(const DecodeStatsSample &now, const DecodeStatsSample &before,
                                      Interval interval) const
{
    // At 60 container fps the limit is 51, so 50 decoded fps is bad whatever the drop count says.
    if (now.decodedFps && now.containerFps && *now.decodedFps < minDecodedRatio * *now.containerFps)
        return true;
    const std::optional<double> rate = now.containerFps ? now.containerFps : now.decodedFps;
    if (!rate || !now.droppedFrames || !before.droppedFrames)
        return false;
    // At 25 fps a 2000 ms window expects 50 frames: 6 newly dropped frames make it bad, 5 do not.
    const double expectedFrames = *rate * double(interval.count()) / 1000.0;
    return expectedFrames > 0 && double(*now.droppedFrames - *before.droppedFrames) > maxDroppedRatio * expectedFrames;
}

void DecodeHealthMonitor::tick()
{
    if (!m_running)
        return;
    if (!m_callbacks.shouldSample()) {
        park();
        return;
    }
    // Taken before schedule() overwrites it: this is the length of the window now ending. Played
    // time adds up these planned lengths, so the fifteenth 2 s tick reaches 30 s and selects the
    // steady interval.
    const Interval interval = m_pendingInterval;
    m_playedTime += interval;
    const Interval next = intervalForPlayedTime();
    const DecodeStatsSample sample = m_source.read();

    if (sample.hasNoStatistics()) {
        if (++m_inertSamples >= inertSamplesToStop) {
            // Stopping before the callback lets the callback start a new run without having it
            // stopped again here.
            stop();
            if (m_callbacks.inert)
                m_callbacks.inert();
        } else {
            schedule(next);
        }
        return;
    }
    m_inertSamples = 0;

    const std::optional<DecodeStatsSample> before = std::exchange(m_previous, sample);
    if (!before) {
        schedule(next); // the first sample of a window is only its baseline
        return;
    }
    if (isBadWindow(sample, *before, interval)) {
        ++m_badWindows;
        m_goodWindows = 0;
    } else {
        ++m_goodWindows;
        m_badWindows = 0;
    }
    if (m_badWindows >= badWindowsToStruggle) {
        stop();
        m_callbacks.struggling(sample);
        return;
    }
    if (m_goodWindows >= goodWindowsToHealthy && !m_healthyReported) {
        // Set before the callback, so that a start() inside it can clear the flag for the new run.
        m_healthyReported = true;
        m_callbacks.healthy();
    }
    // A callback may have stopped or restarted the run.
    if (m_running && !m_timer->isActive())
        schedule(next);
}

}

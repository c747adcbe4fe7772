/*
 * Plays by arithmetic: play() and load() start a timer, and its ticks add to the position until
 * the duration is reached and completedStream goes out. m_wantsPlaying outlasts the timer, so a
 * load after one item has ended goes straight on with the next.
 */
#include "SimulatedEngine.h"

#include <algorithm>
#include <cmath>

namespace zel {

SimulatedEngine::SimulatedEngine(QObject *parent) : PlaybackEngine(parent) {}

SimulatedEngine::~SimulatedEngine() = default;

QCoro::Task<void> SimulatedEngine::load(const MediaSource &source, Duration start)
{
    stopClock();
    played().setValue(false);
    // The duration goes first because clampToDuration() reads it: a start of 90 s in a source of
    // 60 s becomes 60 s.
    duration().setValue(source.duration());
    position().setValue(clampToDuration(start));
    if (m_wantsPlaying)
        startClock();
    co_return;
}

QCoro::Task<void> SimulatedEngine::play()
{
    m_wantsPlaying = true;
    startClock();
    co_return;
}

QCoro::Task<void> SimulatedEngine::pause()
{
    m_wantsPlaying = false;
    stopClock();
    co_return;
}

QCoro::Task<void> SimulatedEngine::seek(Duration at)
{
    position().setValue(clampToDuration(at));
    co_return;
}

void SimulatedEngine::setSpeed(double rate)
{
    if (const auto clamped = clampSpeed(rate))
        speed().setValue(*clamped);
}

void SimulatedEngine::setVolume(double level)
{
    if (const auto clamped = clampVolume(level))
        volume().setValue(*clamped);
}

QCoro::Task<void> SimulatedEngine::setSubtitle(std::optional<QString>) { co_return; }

QCoro::Task<void> SimulatedEngine::setSubtitleUri(QUrl, std::optional<QString>) { co_return; }

QCoro::Task<void> SimulatedEngine::selectSubtitleTrack(QString) { co_return; }

void SimulatedEngine::startClock()
{
    if (duration().value() <= Duration::zero())
        return;
    // A second play() must not leave two timers ticking, which would double the pace.
    stopClock();
    m_timer = appClock().createTimer();
    connect(m_timer.get(), &ClockTimer::timeout, this, &SimulatedEngine::tick);
    m_timer->start(tickInterval, true);
}

void SimulatedEngine::stopClock()
{
    // The timer may be the one whose timeout is running right now: let Qt delete it.
    if (m_timer) {
        m_timer->stop();
        m_timer.release()->deleteLater();
    }
}

void SimulatedEngine::tick()
{
    // At speed 1.5 a tick of 250000 microseconds moves the position on by 375000.
    const auto step = Duration(std::llround(double(Duration(tickInterval).count()) * speed().value()));
    const Duration next = position().value() + step;
    if (next >= duration().value()) {
        position().setValue(duration().value());
        played().setValue(true);
        // Stopped before the signal goes out: a slot may load the next item at once, and a later
        // stop would end that item's new timer.
        stopClock();
        emit completedStream();
        return;
    }
    position().setValue(next);
    played().setValue(true);
}

PlaybackEngine::Duration SimulatedEngine::clampToDuration(Duration at) const
{
    return std::clamp(at, Duration::zero(), durationListenable().value());
}

}

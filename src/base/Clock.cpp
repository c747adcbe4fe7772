/*
 * Supplies the application's time: the wall clock in UTC, QTimer-backed timers behind the
 * ClockTimer interface, and coroutine delays built on them. Both delay() overloads lead to one
 * coroutine, which takes a timer from the given clock and suspends until it fires.
 */
#include "Clock.h"

#include "base/PendingWaits.h"
#include "base/ProcessServices.h"

#include <QTimer>

namespace zel {
namespace {

class QtClockTimer final : public ClockTimer {
public:
    QtClockTimer() { connect(&m_timer, &QTimer::timeout, this, &ClockTimer::timeout); }
    void start(std::chrono::milliseconds interval, bool repeating) override
    {
        m_timer.setSingleShot(!repeating);
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

SystemClock &systemClock()
{
    return ProcessServices::get([] { return std::make_unique<SystemClock>(); });
}

// Not owned: whoever installs a clock must keep it alive until another, or nullptr, replaces it.
Clock *g_clock = nullptr;

}

// UTC: reading local time costs a time-zone lookup on every call; display code converts.
QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }

std::unique_ptr<ClockTimer> SystemClock::createTimer() { return std::make_unique<QtClockTimer>(); }

Clock &appClock() { return g_clock ? *g_clock : systemClock(); }

void setAppClock(Clock *clock) { g_clock = clock; }

namespace {

QCoro::Task<void> waitOnTimer(std::chrono::milliseconds duration, const QObject *owner, Clock &clock)
{
    // The coroutine frame owns the timer, so it lives across the suspension and is deleted, and
    // thereby stopped, when the frame goes.
    auto timer = clock.createTimer();
    timer->start(duration);
    co_await untilSignal(timer.get(), &ClockTimer::timeout, owner);
}

}

QCoro::Task<void> delay(std::chrono::milliseconds duration, Clock &clock)
{
    return waitOnTimer(duration, nullptr, clock);
}

QCoro::Task<void> delay(std::chrono::milliseconds duration, const QObject &owner, Clock &clock)
{
    return waitOnTimer(duration, &owner, clock);
}

}

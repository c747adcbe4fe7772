/*
 * Simulates time for code that asks the app clock or the monotonic source. Callers own the timers
 * they create, and the clock keeps guarded pointers to them, so a destroyed timer turns null in
 * the list. Advancing steps from one deadline to the next, emitting the timeout and running the
 * event loop at each stop.
 */
#include "FakeClock.h"

#include <QCoreApplication>

namespace zel::test {

class FakeClock::Timer final : public ClockTimer {
public:
    explicit Timer(FakeClock &clock) : m_clock(clock) {}
    void start(std::chrono::milliseconds interval, bool repeating) override
    {
        m_interval = interval;
        m_repeating = repeating;
        // The deadline counts from the simulated present, so starting a running timer again
        // postpones it.
        m_deadline = m_clock.m_now.addMSecs(interval.count());
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    FakeClock &m_clock;
    std::chrono::milliseconds m_interval{0};
    QDateTime m_deadline;
    bool m_repeating = false;
    bool m_active = false;
};

FakeClock::FakeClock(QDateTime start) : m_now(std::move(start))
{
    setAppClock(this);
    setMonotonicSource([this] { return m_monotonic; });
}

FakeClock::~FakeClock()
{
    setAppClock(nullptr);
    setMonotonicSource(nullptr);
}

std::unique_ptr<ClockTimer> FakeClock::createTimer()
{
    auto timer = std::make_unique<Timer>(*this);
    m_timers.append(timer.get());
    return timer;
}

int FakeClock::activeTimers() const
{
    int count = 0;
    for (const auto &timer : m_timers)
        count += (timer && timer->m_active) ? 1 : 0;
    return count;
}

int FakeClock::activeTimersDueWithin(std::chrono::milliseconds within) const
{
    // A deadline exactly at the limit counts, just as advance() would fire it.
    const QDateTime limit = m_now.addMSecs(within.count());
    int count = 0;
    for (const auto &timer : m_timers)
        count += (timer && timer->m_active && timer->m_deadline <= limit) ? 1 : 0;
    return count;
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    const QDateTime target = m_now.addMSecs(by.count());
    for (;;) {
        // Timers destroyed since the last round must go first, because the search below
        // dereferences each entry unchecked.
        m_timers.removeIf([](const QPointer<Timer> &t) { return t.isNull(); });
        Timer *next = nullptr;
        for (const auto &timer : m_timers) {
            // The strict comparison lets the timer created first win when two deadlines are equal.
            if (timer->m_active && timer->m_deadline <= target && (!next || timer->m_deadline < next->m_deadline))
                next = timer;
        }
        if (!next)
            break;
        m_monotonic += std::chrono::milliseconds(m_now.msecsTo(next->m_deadline));
        m_now = next->m_deadline;
        // The timer is rearmed or switched off before its signal, so a slot that stops or restarts
        // it has the last word. The minimum of 1 ms keeps a repeating timer of 0 ms from staying
        // due at the same instant, which would never let the loop end.
        if (next->m_repeating)
            next->m_deadline = m_now.addMSecs(std::max<qint64>(1, next->m_interval.count()));
        else
            next->m_active = false;
        QPointer<Timer> guard(next);
        emit next->timeout();
        // Let coroutines resumed by the timer run their next step before time moves on.
        QCoreApplication::processEvents();
    }
    // Covers the stretch after the last deadline: advancing by 250 ms over a fresh 100 ms
    // repeating timer fires at 100 and 200, then moves the last 50 here.
    m_monotonic += std::chrono::milliseconds(m_now.msecsTo(target));
    m_now = target;
    QCoreApplication::processEvents();
}

}

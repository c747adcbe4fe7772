#pragma once

#include "base/Clock.h"
#include "base/MonotonicClock.h"

#include <QList>
#include <QPointer>

namespace zel::test {

// A clock whose time moves only when the test advances it. Timers fire in deadline
// order as time passes them. setNow sets the wall clock as a user would: the monotonic
// time does not follow it. Installs itself as the app clock and the monotonic source
// while alive.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC));
    ~FakeClock() override;

    QDateTime now() const override { return m_now; }
    std::unique_ptr<ClockTimer> createTimer() override;
    // The monotonic time (monotonicNow()) while this clock is installed.
    std::chrono::milliseconds monotonic() const { return m_monotonic; }

    void advance(std::chrono::milliseconds by);
    void setNow(QDateTime now) { m_now = std::move(now); }
    int activeTimers() const;
    // Active timers that fire within the given time from now (tells a short wait apart
    // from a request's time-out).
    int activeTimersDueWithin(std::chrono::milliseconds within) const;

private:
    class Timer;
    friend class Timer;

    QDateTime m_now;
    std::chrono::milliseconds m_monotonic{0};
    QList<QPointer<Timer>> m_timers;
};

}

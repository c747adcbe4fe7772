#pragma once

#include <QDateTime>
#include <QObject>
#include <QCoroTask>
#include <chrono>
#include <memory>

namespace zel {

// A one-shot or repeating timer driven by a Clock, so that tests can advance time.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(std::chrono::milliseconds interval, bool repeating = false) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();
};

// The source of "now" and of timers for all application logic.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual std::unique_ptr<ClockTimer> createTimer() = 0;

    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
};

// Wall-clock time and QTimer-backed timers.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    std::unique_ptr<ClockTimer> createTimer() override;
};

// The process clock. Tests install their own with setAppClock and restore it after.
Clock &appClock();
void setAppClock(Clock *clock);

// Completes after the given time has passed on the clock; throws TaskCancelled at the
// tear-down of the process's services.
QCoro::Task<void> delay(std::chrono::milliseconds duration, Clock &clock = appClock());
// The same, also throwing TaskCancelled as soon as owner is destroyed.
QCoro::Task<void> delay(std::chrono::milliseconds duration, const QObject &owner, Clock &clock = appClock());

}

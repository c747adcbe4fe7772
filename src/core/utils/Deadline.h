#pragma once

#include "base/AppException.h"
#include "base/Clock.h"
#include "base/PendingWaits.h"

#include <QCoroTask>
#include <QObject>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace zel {

// Tells an awaiting deadline that its task ended or its time ran out.
class DeadlineRace : public QObject {
    Q_OBJECT
signals:
    void settled();
};

// Completes with the task's outcome, or fails with TimeoutException when the clock
// passes the limit first. A task that is given up keeps running; its outcome is dropped.
template<typename T>
QCoro::Task<T> withDeadline(QCoro::Task<T> task, std::chrono::milliseconds limit, QString what,
                            Clock &clock = appClock())
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct Outcome {
        std::optional<Value> value;
        std::exception_ptr error;
    };
    auto race = std::make_shared<DeadlineRace>();
    auto outcome = std::make_shared<Outcome>();
    [](QCoro::Task<T> running, std::shared_ptr<Outcome> result, std::shared_ptr<DeadlineRace> signal) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(running);
                result->value.emplace();
            } else {
                result->value = co_await std::move(running);
            }
        } catch (...) {
            result->error = std::current_exception();
        }
        emit signal->settled();
    }(std::move(task), outcome, race);

    if (!outcome->value && !outcome->error) {
        // The deadline may end from inside the timer's own signal: delete it later.
        const std::shared_ptr<ClockTimer> timer(clock.createTimer().release(), [](ClockTimer *t) { t->deleteLater(); });
        QObject::connect(timer.get(), &ClockTimer::timeout, race.get(), &DeadlineRace::settled);
        timer->start(limit);
        co_await untilSignal(race.get(), &DeadlineRace::settled);
        timer->stop();
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if (!outcome->value)
        throw TimeoutException(what + QStringLiteral(" took too long"));
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*outcome->value);
}

}

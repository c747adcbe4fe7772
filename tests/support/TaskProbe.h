#pragma once

#include "base/AppException.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <type_traits>
#include <variant>

namespace zel::test {

// Awaits a task in the background and records how it ended, so a test can check
// whether an operation answered at once or is still waiting, without blocking. A void
// task records std::monostate as its value.
template<typename T>
class TaskProbe {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    explicit TaskProbe(QCoro::Task<T> task) { watch(std::move(task)); }
    TaskProbe(const TaskProbe &) = delete;
    TaskProbe &operator=(const TaskProbe &) = delete;

    bool finished() const { return m_finished; }
    const std::optional<Value> &value() const { return m_value; }
    // The text of the AppException the task failed with, or empty.
    const QString &error() const { return m_error; }

private:
    QCoro::Task<void> watch(QCoro::Task<T> task)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                m_value.emplace();
            } else {
                m_value = co_await std::move(task);
            }
        } catch (const AppException &e) {
            m_error = e.text();
        }
        m_finished = true;
    }

    bool m_finished = false;
    std::optional<Value> m_value;
    QString m_error;
};

}

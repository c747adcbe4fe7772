#pragma once

#include "core/utils/AppException.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace zel::test {

// Awaits a task in the background and records how it ended, so a test can check
// whether an operation answered at once or is still waiting, without blocking.
template<typename T>
class TaskProbe {
public:
    explicit TaskProbe(QCoro::Task<T> task) { watch(std::move(task)); }
    TaskProbe(const TaskProbe &) = delete;
    TaskProbe &operator=(const TaskProbe &) = delete;

    bool finished() const { return m_finished; }
    const std::optional<T> &value() const { return m_value; }
    // The text of the AppException the task failed with, or empty.
    const QString &error() const { return m_error; }

private:
    QCoro::Task<void> watch(QCoro::Task<T> task)
    {
        try {
            m_value = co_await std::move(task);
        } catch (const AppException &e) {
            m_error = e.text();
        }
        m_finished = true;
    }

    bool m_finished = false;
    std::optional<T> m_value;
    QString m_error;
};

}

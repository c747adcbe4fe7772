#pragma once

#include <QCoroTask>
#include <exception>
#include <optional>
#include <type_traits>

namespace zel::test {

namespace detail {

template<typename T>
QCoro::Task<std::optional<T>> capture(QCoro::Task<T> task, std::exception_ptr &error)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> capture(QCoro::Task<void> task, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return true;
}

}

// Runs a task to its end in a nested event loop and returns its value or rethrows its
// exception (QCoro::waitFor alone never returns when the task throws).
template<typename T>
T runTask(QCoro::Task<T> task)
{
    std::exception_ptr error;
    [[maybe_unused]] auto outcome = QCoro::waitFor(detail::capture(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome);
}

// The exception of type E the task failed with; nothing when it succeeded. A failure of
// another type propagates.
template<typename E, typename T>
std::optional<E> failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const E &failure) {
        return failure;
    }
    return std::nullopt;
}

}

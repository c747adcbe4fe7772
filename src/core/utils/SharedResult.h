#pragma once

#include <QCoroTask>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zel {

// One running operation whose outcome (a value or an exception) any number of callers
// await. Copies share the same operation; the operation starts when it is launched,
// whether or not anybody awaits it.
template<typename T>
class SharedResult {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        bool finished = false;
        std::vector<std::coroutine_handle<>> waiters;
        std::vector<std::function<void()>> onFinished;

        void finish()
        {
            finished = true;
            for (auto &callback : std::exchange(onFinished, {}))
                callback();
            for (auto handle : std::exchange(waiters, {}))
                handle.resume();
        }
    };

public:
    // Starts the operation at once. A synchronous throw of the factory becomes the
    // shared error, like an asynchronous one.
    static SharedResult launch(std::function<QCoro::Task<T>()> operation)
    {
        SharedResult result;
        run(result.m_state, std::move(operation));
        return result;
    }

    static SharedResult ready(T value)
    {
        SharedResult result;
        result.m_state->value = std::move(value);
        result.m_state->finished = true;
        return result;
    }

    bool isFinished() const { return m_state->finished; }
    bool sameOperation(const SharedResult &other) const { return m_state == other.m_state; }

    // Runs before any awaiter resumes; runs at once when already finished.
    void whenFinished(std::function<void()> callback) const
    {
        if (m_state->finished)
            callback();
        else
            m_state->onFinished.push_back(std::move(callback));
    }

    auto operator co_await() const
    {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->finished; }
            void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
            T await_resume() const
            {
                if (state->error)
                    std::rethrow_exception(state->error);
                return *state->value;
            }
        };
        return Awaiter{m_state};
    }

    // An awaitable task of the shared result, for APIs that want a Task.
    QCoro::Task<T> task() const { co_return co_await *this; }

private:
    SharedResult() : m_state(std::make_shared<State>()) {}

    static QCoro::Task<void> run(std::shared_ptr<State> state, std::function<QCoro::Task<T>()> operation)
    {
        try {
            state->value = co_await operation();
        } catch (...) {
            state->error = std::current_exception();
        }
        state->finish();
    }

    std::shared_ptr<State> m_state;
};

}

#pragma once

#include "base/AppException.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>

namespace zel {

// A wait that can no longer end as awaited: what it waited on was destroyed, or the
// process's services are going. Each task's boundary ends quietly on it; it is never
// shown as an error.
class TaskCancelled : public AppException {
public:
    TaskCancelled() : AppException(QStringLiteral("the task was cancelled")) {}
};

// Every suspended wait is registered until its coroutine resumes, so that nothing stays
// suspended past its objects: the tear-down of the process's services ends each one
// (with TaskCancelled) before any service is released.
namespace detail {

class PendingWait : public std::enable_shared_from_this<PendingWait> {
public:
    explicit PendingWait(std::function<void()> abort = {}) : m_abort(std::move(abort)) {}
    virtual ~PendingWait() = default;

    bool isWaiting() const { return m_stage == Stage::waiting; }
    // Whether it ended as awaited; otherwise the awaiter throws TaskCancelled.
    bool succeeded() const { return m_succeeded; }
    // Called once the connections are made and the coroutine has suspended.
    void suspend(std::coroutine_handle<> awaiting, QMetaObject::Connection fired = {},
                 QMetaObject::Connection gone = {}, QMetaObject::Connection ownerGone = {});
    // The awaited thing came (succeeded) or went. The coroutine resumes from the event
    // loop, like any signal's awaiter, never inside the emitter or a destructor. Until it
    // has, what it waited on is still watched: gone in between (a failed end after a
    // successful one), the coroutine resumes cancelled, as it would find it dead.
    void end(bool succeeded);
    // The same, resuming the coroutine at once (a producer that answers by callback).
    void endNow(bool succeeded);
    // Tear-down: aborts the work waited on and resumes the coroutine at once.
    void cancelNow();
    // The awaiting frame is gone without resuming (destroyed while suspended).
    void forget();

private:
    enum class Stage { waiting, ended, resumed };
    // Leaves the waiting stage once; false when it had already.
    bool stopWaiting(bool succeeded);
    void disconnect();
    void resumeIfEnded();

    std::function<void()> m_abort;
    std::coroutine_handle<> m_awaiting;
    QMetaObject::Connection m_connections[3];
    Stage m_stage = Stage::waiting;
    bool m_succeeded = false;
};

template<typename Signal>
struct SignalArguments;
template<typename R, typename C, typename... A>
struct SignalArguments<R (C::*)(A...)> {
    using Tuple = std::tuple<std::decay_t<A>...>;
    static constexpr std::size_t count = sizeof...(A);
};

template<typename Tuple>
class SignalWaitState final : public PendingWait {
public:
    using PendingWait::PendingWait;
    std::optional<Tuple> arguments;
};

}

// Ends every pending wait with TaskCancelled and resumes its coroutine at once, round
// after round while ended waits start new ones (a bounded number of rounds). Called by
// ProcessServices::tearDown before each service is released, when no event loop runs.
void endPendingWaits();
// The waits still suspended (for tests and diagnostics).
int pendingWaitCount();

// Awaits one emission of object's signal and gives its arguments (nothing, the one
// argument, or a tuple). Throws TaskCancelled when object, or owner when given, is
// destroyed first, or at tear-down, when abort (if any) is run first to stop the work.
template<typename T, typename Signal>
class SignalWait {
    using Arguments = detail::SignalArguments<Signal>;
    using State = detail::SignalWaitState<typename Arguments::Tuple>;

public:
    SignalWait(T *object, Signal signal, const QObject *owner = nullptr, std::function<void()> abort = {})
        : m_object(object), m_owner(owner), m_ownerGiven(owner != nullptr), m_signal(signal),
          m_state(std::make_shared<State>(std::move(abort)))
    {
    }
    SignalWait(SignalWait &&) noexcept = default;
    SignalWait(const SignalWait &) = delete;
    SignalWait &operator=(const SignalWait &) = delete;
    ~SignalWait()
    {
        if (m_state)
            m_state->forget();
    }

    bool await_ready() const noexcept { return !m_object || (m_ownerGiven && !m_owner); }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        const auto state = m_state;
        auto fired = QObject::connect(m_object.data(), m_signal, m_object.data(), [state](const auto &...arguments) {
            state->arguments.emplace(arguments...);
            state->end(true);
        });
        auto gone = QObject::connect(m_object.data(), &QObject::destroyed, [state] { state->end(false); });
        QMetaObject::Connection ownerGone;
        if (m_owner)
            ownerGone = QObject::connect(m_owner.data(), &QObject::destroyed, [state] { state->end(false); });
        m_state->suspend(awaiting, std::move(fired), std::move(gone), std::move(ownerGone));
    }

    auto await_resume()
    {
        if (!m_state->succeeded())
            throw TaskCancelled();
        if constexpr (Arguments::count == 1)
            return std::get<0>(std::move(*m_state->arguments));
        else if constexpr (Arguments::count > 1)
            return std::move(*m_state->arguments);
    }

private:
    QPointer<T> m_object;
    QPointer<const QObject> m_owner;
    bool m_ownerGiven;
    Signal m_signal;
    std::shared_ptr<State> m_state;
};

template<typename T, typename Signal>
SignalWait<T, Signal> untilSignal(T *object, Signal signal, const QObject *owner = nullptr)
{
    return SignalWait<T, Signal>(object, signal, owner);
}

// A one-shot wait that its producer ends itself: an answer that arrives by callback.
// finish() resumes the awaiter at once; cancel() (its owner going) makes it throw
// TaskCancelled from the event loop, as does the tear-down at once. One awaiter.
class Completion {
public:
    Completion() : m_wait(std::make_shared<detail::PendingWait>()) {}

    bool isDone() const { return !m_wait->isWaiting(); }
    void finish() { m_wait->endNow(true); }
    void cancel() { m_wait->end(false); }

    auto operator co_await() const
    {
        struct Awaiter {
            std::shared_ptr<detail::PendingWait> wait;
            Awaiter(std::shared_ptr<detail::PendingWait> held) : wait(std::move(held)) {}
            Awaiter(Awaiter &&) noexcept = default;
            ~Awaiter()
            {
                if (wait)
                    wait->forget();
            }
            bool await_ready() const noexcept { return !wait->isWaiting(); }
            void await_suspend(std::coroutine_handle<> awaiting) { wait->suspend(awaiting); }
            void await_resume() const
            {
                if (!wait->succeeded())
                    throw TaskCancelled();
            }
        };
        return Awaiter{m_wait};
    }

private:
    std::shared_ptr<detail::PendingWait> m_wait;
};

}

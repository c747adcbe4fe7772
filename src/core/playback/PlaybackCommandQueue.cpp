#include "PlaybackCommandQueue.h"

#include "base/Clock.h"

#include <coroutine>
#include <exception>
#include <optional>
#include <vector>

namespace zel {
namespace {

// An outcome settled once (later attempts are ignored) and awaited by any number of
// coroutines. Copies share it. Awaiters resume synchronously inside the settling call.
class Outcome {
    struct Shared {
        std::optional<bool> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    bool isSettled() const { return m_shared->value || m_shared->error; }

    void complete(bool value)
    {
        if (isSettled())
            return;
        m_shared->value = value;
        resumeWaiters();
    }

    void fail(std::exception_ptr error)
    {
        if (isSettled())
            return;
        m_shared->error = std::move(error);
        resumeWaiters();
    }

    auto operator co_await() const
    {
        struct Awaiter {
            std::shared_ptr<Shared> shared;
            bool await_ready() const noexcept { return shared->value || shared->error; }
            void await_suspend(std::coroutine_handle<> handle) { shared->waiters.push_back(handle); }
            bool await_resume() const
            {
                if (shared->error)
                    std::rethrow_exception(shared->error);
                return *shared->value;
            }
        };
        return Awaiter{m_shared};
    }

private:
    void resumeWaiters()
    {
        const auto keepAlive = m_shared;
        for (auto handle : std::exchange(m_shared->waiters, {}))
            handle.resume();
    }

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

struct Submission {
    PlaybackCommandQueue::Transition transition;
    Outcome outcome{};
};

}

struct PlaybackCommandQueue::State {
    bool busy = false;
    std::shared_ptr<Submission> pending;
    GenerationCounter generation;
};

namespace {

using State = PlaybackCommandQueue::State;

// Runs the transition to its end and settles the outcome with how it ended. The
// function lives in this frame, so a coroutine lambda's captures outlive its run.
QCoro::Task<void> runToEnd(PlaybackCommandQueue::Transition transition, GenerationToken token, Outcome ended)
{
    try {
        co_await transition(token);
        ended.complete(true);
    } catch (...) {
        ended.fail(std::current_exception());
    }
}

QCoro::Task<void> run(std::shared_ptr<State> state, std::shared_ptr<Submission> submission)
{
    const GenerationToken token = state->generation.advance();
    Outcome ended;
    bool timedOut = false;
    auto timer = appClock().createTimer();
    QObject::connect(timer.get(), &ClockTimer::timeout, [&timedOut, ended]() mutable {
        timedOut = true;
        const auto seconds = PlaybackCommandQueue::transitionTimeout.count();
        ended.fail(std::make_exception_ptr(
            TransitionTimeoutException(QStringLiteral("playback transition timed out after %1 s").arg(seconds))));
    });
    timer->start(PlaybackCommandQueue::transitionTimeout);
    runToEnd(submission->transition, token, ended);

    std::exception_ptr failure;
    try {
        co_await ended;
    } catch (...) {
        failure = std::current_exception();
    }
    // The time-out may be what resumed us, from inside the timer's own signal: stop it
    // now and let it go once that signal has returned.
    timer->stop();
    timer.release()->deleteLater();
    // The abandoned transition keeps running; from now on its token is stale.
    if (timedOut)
        state->generation.advance();

    // The next transition is under way before this submission's caller resumes, so a
    // caller that submits again from its continuation queues behind it.
    if (auto next = std::exchange(state->pending, nullptr))
        run(state, std::move(next));
    else
        state->busy = false;

    if (failure)
        submission->outcome.fail(failure);
    else
        submission->outcome.complete(true);
}

}

PlaybackCommandQueue::PlaybackCommandQueue() : m_state(std::make_shared<State>()) {}

PlaybackCommandQueue::~PlaybackCommandQueue()
{
    if (auto waiting = std::exchange(m_state->pending, nullptr))
        waiting->outcome.complete(false);
}

QCoro::Task<bool> PlaybackCommandQueue::submit(Transition transition)
{
    auto submission = std::make_shared<Submission>(Submission{std::move(transition), {}});
    if (m_state->busy) {
        if (auto replaced = std::exchange(m_state->pending, submission))
            replaced->outcome.complete(false);
    } else {
        m_state->busy = true;
        run(m_state, submission);
    }
    co_return co_await submission->outcome;
}

void PlaybackCommandQueue::abandon()
{
    if (auto waiting = std::exchange(m_state->pending, nullptr))
        waiting->outcome.complete(false);
    if (m_state->busy)
        m_state->generation.advance();
}

bool PlaybackCommandQueue::isBusy() const { return m_state->busy; }

bool PlaybackCommandQueue::hasPending() const { return m_state->pending != nullptr; }

}

#pragma once

#include "base/AppException.h"
#include "Generation.h"

#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>

namespace zel {

// The queue gave up waiting for a transition. A type of its own, so that callers tell
// it apart from a TimeoutException the transition itself failed with.
class TransitionTimeoutException : public TimeoutException {
public:
    using TimeoutException::TimeoutException;
};

// Serialises the playback controller's loading transitions (start an item, load after a
// queue step, recover after an engine error): at most one runs and at most one waits.
// A submission made while another waits replaces it, so a burst of skips collapses to
// the last one.
//
// A transition that runs longer than transitionTimeout is abandoned: its submission
// fails with TransitionTimeoutException and the waiting transition starts, while the
// slow one's own code keeps running to its end. Each transition therefore receives a
// token that goes stale once it has timed out or a newer transition has started; it
// must check the token before every engine call after an await and skip the call when
// stale.
class PlaybackCommandQueue {
public:
    using Transition = std::function<QCoro::Task<void>(GenerationToken token)>;

    static constexpr std::chrono::seconds transitionTimeout{25};

    PlaybackCommandQueue();
    // A waiting submission answers false; a running transition runs on to its end.
    ~PlaybackCommandQueue();
    PlaybackCommandQueue(const PlaybackCommandQueue &) = delete;
    PlaybackCommandQueue &operator=(const PlaybackCommandQueue &) = delete;

    // Answers true when the transition ran to its end, false when a newer submission
    // replaced it before it started (it never runs). Fails with the transition's own
    // failure, or with TransitionTimeoutException after transitionTimeout. On an idle
    // queue the transition starts before this returns. The queue keeps the function
    // alive until its transition has finished, so a lambda's captures stay valid.
    QCoro::Task<bool> submit(Transition transition);
    // The session the transitions served ended: the running one's token goes stale (its
    // own code runs on, touching nothing) and a waiting one never runs (answers false).
    void abandon();

    bool isBusy() const;
    bool hasPending() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}

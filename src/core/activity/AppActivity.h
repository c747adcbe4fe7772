#pragma once

#include <QCoroTask>
#include <QStringList>
#include <chrono>
#include <functional>

class QAbstractAnimation;
class QObject;
class QWidget;

namespace zel {

// What the app still has underway that can change what a window shows: requests in
// flight, focus placements waiting for a frame, animations running, rebuilds queued.
// Tests and the whole-app control ask whether a window (or a page) has settled
// instead of guessing from spinners or waiting a fixed time.
enum class ActivityKind { request, focus, animation, rebuild };

// Counts one piece of activity while it lives. An owner ties it to a widget (or an
// object under one): it then counts for that widget's window only, and not at all once
// the owner is gone. Without an owner it counts for every window.
class ActivityToken {
public:
    ActivityToken() = default;
    explicit ActivityToken(ActivityKind kind, const QObject *owner = nullptr);
    ~ActivityToken();
    ActivityToken(ActivityToken &&other) noexcept;
    ActivityToken &operator=(ActivityToken &&other) noexcept;
    ActivityToken(const ActivityToken &) = delete;
    ActivityToken &operator=(const ActivityToken &) = delete;

    void release();
    bool active() const { return m_id != 0; }

private:
    quint64 m_id = 0;
};

namespace AppActivity {

// Whether nothing is underway for the scope: nothing without an owner, and nothing
// owned inside the scope (a window, or a page within one). No scope: nothing at all.
// Animations of widgets not shown do not count.
bool settled(const QWidget *scope = nullptr);
// What is underway for the scope, one line each ("request", "focus QWidget home"), for
// failure messages.
QStringList underway(const QWidget *scope = nullptr);

// Counts the animation as activity while it runs.
void watch(QAbstractAnimation *animation);
// Runs the rebuild on the next pass of the event loop unless the context is gone by
// then; queued until it runs.
void queue(QObject *context, std::function<void()> rebuild);
// The built-in catalogue's stand-in for a round trip to the service: the latency passes
// on the app clock, counted as a request in flight.
QCoro::Task<void> sampleRoundTrip(std::chrono::milliseconds latency);

}

}

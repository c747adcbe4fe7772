#pragma once

#include "core/activity/AppActivity.h"
#include "core/focus/FrameScheduler.h"
#include "FakeClock.h"

#include <QCoreApplication>
#include <QTest>
#include <chrono>

namespace zel::test {

// Whether the app reports the scope (a window or a page; none: everything) settled, and
// still settled after one more pass of the event loop, so that work the last pass queued
// (a layout, a zero timer, a deferred deletion) is done or seen starting.
inline bool settledAfterOnePass(const QWidget *scope)
{
    if (!AppActivity::settled(scope))
        return false;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return AppActivity::settled(scope);
}

// Waits until the scope has settled. The limit only bounds a hang; false when it was
// reached.
inline bool waitSettled(const QWidget *scope = nullptr, std::chrono::milliseconds hangLimit = std::chrono::seconds(30))
{
    return QTest::qWaitFor([scope] { return settledAfterOnePass(scope); }, int(hangLimit.count()));
}

// The same where a fake clock is the app clock: frames (focus placement waits for one)
// pass on it only when the test moves it. While a timer of the clock is due within a
// frame, the clock moves on by one frame, so time passes only as far as the app waits.
inline bool waitSettled(const QWidget *scope, FakeClock &clock,
                        std::chrono::milliseconds hangLimit = std::chrono::seconds(30))
{
    return QTest::qWaitFor(
        [scope, &clock] {
            if (clock.activeTimersDueWithin(FrameScheduler::frameInterval) > 0)
                clock.advance(FrameScheduler::frameInterval);
            return settledAfterOnePass(scope);
        },
        int(hangLimit.count()));
}

// What is still underway when a wait ran out, for the failure message.
inline QByteArray underwayIn(const QWidget *scope = nullptr)
{
    return AppActivity::underway(scope).join(QStringLiteral("; ")).toUtf8();
}

}

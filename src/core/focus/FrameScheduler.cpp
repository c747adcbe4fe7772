#include "FrameScheduler.h"

#include "base/Clock.h"
#include "base/ProcessServices.h"
#include "core/activity/AppActivity.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <memory>
#include <vector>

namespace zel::FrameScheduler {
namespace {

struct Pending {
    QPointer<QObject> context;
    std::function<void()> callback;
    // Work waiting for a frame is focus still to be placed: the window has not settled.
    ActivityToken waiting;
};

class Frames : public QObject {
public:
    void schedule(QObject *context, std::function<void()> callback)
    {
        const bool firstOfFrame = m_pending.empty();
        m_pending.push_back({context, std::move(callback), ActivityToken(ActivityKind::focus, context)});
        // A timer of a clock that is no longer the app clock (a test replaced it) would
        // never fire: each frame starts a fresh one on the current clock.
        if (firstOfFrame || !m_timer || m_clock != &appClock() || !m_timer->isActive()) {
            m_clock = &appClock();
            m_timer = m_clock->createTimer();
            connect(m_timer.get(), &ClockTimer::timeout, this, [this] { tick(); });
            m_timer->start(frameInterval);
        }
    }

private:
    void tick()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto due = std::exchange(m_pending, {});
        for (auto &item : due) {
            if (item.context)
                item.callback();
        }
    }

    std::vector<Pending> m_pending;
    std::unique_ptr<ClockTimer> m_timer;
    Clock *m_clock = nullptr;
};

Frames &frames()
{
    return ProcessServices::get([] { return std::make_unique<Frames>(); });
}

}

void afterNextFrame(QObject *context, std::function<void()> callback)
{
    frames().schedule(context, std::move(callback));
}

}

/*
 * Runs one countdown at a time on an app clock timer. start(), cancel() and fire() each drop the
 * old timer through stopSilently() first and notify last, so listeners see the settled state.
 */
#include "SleepTimerController.h"

#include "base/Clock.h"

namespace zel {

SleepTimerController::SleepTimerController(Hooks hooks) : m_hooks(std::move(hooks)) {}

SleepTimerController::~SleepTimerController() = default;

void SleepTimerController::start(std::chrono::milliseconds duration)
{
    stopSilently();
    m_duration = duration;
    m_endsAt = appClock().now().addMSecs(duration.count());
    m_timer = appClock().createTimer();
    QObject::connect(m_timer.get(), &ClockTimer::timeout, [this] { fire(); });
    m_timer->start(duration);
    m_hooks.notify();
}

void SleepTimerController::cancel()
{
    stopSilently();
    m_hooks.notify();
}

void SleepTimerController::stopSilently()
{
    // The timer may be the one firing right now: let it go once its signal returned.
    if (m_timer) {
        m_timer->stop();
        m_timer.release()->deleteLater();
    }
    m_endsAt.reset();
}

void SleepTimerController::fire()
{
    stopSilently();
    // A toggle would start paused playback, so it is sent only while something plays.
    if (m_hooks.isPlaying())
        m_hooks.toggle();
    m_hooks.notify();
}

}

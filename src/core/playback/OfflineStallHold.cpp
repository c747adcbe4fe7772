/*
 * Asks whether the service answers when a stream stops, and holds the item if it does not. check()
 * sets the hold and starts the poll, askAgain() repeats the question, serviceBack() resumes and
 * release() drops the hold.
 */
#include "OfflineStallHold.h"

#include "core/sync/WaitSchedule.h"

#include <QPointer>

namespace zel {

OfflineStallHold::OfflineStallHold(Hooks hooks, Clock &clock, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_timer(clock.createTimer())
{
    connect(m_timer.get(), &ClockTimer::timeout, this, [this] { askAgain(); });
}

OfflineStallHold::~OfflineStallHold() = default;

void OfflineStallHold::streamStopped()
{
    if (!m_held && m_asking == 0 && m_hooks.streamed())
        check();
}

QCoro::Task<bool> OfflineStallHold::streamFailed()
{
    if (m_held)
        co_return true;
    if (!m_hooks.streamed())
        co_return false;
    co_return co_await check();
}

QCoro::Task<bool> OfflineStallHold::check()
{
    QPointer<OfflineStallHold> self(this);
    const QString itemId = m_hooks.currentItemId();
    const Duration at = m_hooks.position();
    // Tells a release during the wait: with 3 here and 4 on return, the answer holds nothing.
    const quint64 releases = m_releases;
    // Overlapping asks signal only at the first start and the last end: a count going 0, 1, 2, 1,
    // 0 calls askingChanged twice.
    if (m_asking++ == 0 && m_hooks.askingChanged)
        m_hooks.askingChanged();
    const bool reachable = co_await m_hooks.reachable();
    if (!self)
        co_return false;
    --m_asking;
    // Held only when the service is gone and nothing changed meanwhile (another item,
    // another session); otherwise the stream's own failure stands.
    if (!reachable && !m_held && releases == m_releases && m_hooks.currentItemId() == itemId) {
        m_held = Held{itemId, at};
        m_hooks.hold();
        m_timer->start(waitSchedule().offlineHoldPoll, true);
    }
    // Told once the player has paused, so that whoever hears it finds the two agreeing.
    if (self)
        m_hooks.found(reachable);
    if (!self)
        co_return false;
    if (m_asking == 0 && m_hooks.askingChanged)
        m_hooks.askingChanged();
    // True also when an overlapping ask set the hold first.
    co_return m_held.has_value();
}

QCoro::Task<void> OfflineStallHold::askAgain()
{
    if (m_asking > 0 || !m_held)
        co_return;
    // Once the notice is gone or another item is current, the hold ends without a resume.
    if (!m_hooks.stillHeld() || m_hooks.currentItemId() != m_held->itemId) {
        m_held.reset();
        m_timer->stop();
        co_return;
    }
    QPointer<OfflineStallHold> self(this);
    ++m_asking;
    const bool reachable = co_await m_hooks.reachable();
    if (!self)
        co_return;
    --m_asking;
    m_hooks.found(reachable);
    // If found() already led to serviceBack(), this second call finds m_held empty and returns.
    if (reachable)
        serviceBack();
}

void OfflineStallHold::release()
{
    ++m_releases;
    m_held.reset();
    m_timer->stop();
}

void OfflineStallHold::serviceBack()
{
    if (!m_held)
        return;
    // Emptied before resume runs, so that a call back into this object finds no hold.
    const Held held = *std::exchange(m_held, std::nullopt);
    m_timer->stop();
    if (m_hooks.stillHeld() && m_hooks.currentItemId() == held.itemId)
        m_hooks.resume(held.at);
}

}

/*
 * Gives a failed download another try after a delay that depends on its retry count. schedule()
 * stores the raised count and the due time in the item and starts a timer; when that fires, the
 * due time is cleared and the resubmit callback runs. reset() drops the timer and sets the count
 * back to zero.
 */
#include "DownloadRetryScheduler.h"

#include "base/Clock.h"

namespace zel {

std::optional<std::chrono::seconds> DownloadBackoffPolicy::delayFor(int retryCount)
{
    static constexpr std::array<std::chrono::seconds, 5> kDelays{std::chrono::seconds(30), std::chrono::seconds(120),
                                                                 std::chrono::seconds(600), std::chrono::seconds(1800),
                                                                 std::chrono::seconds(3600)};
    // Counts 0 to 4 index the table: 1 gives 120 seconds, while 5 is past its end and gives no
    // delay.
    if (retryCount < 0 || retryCount >= int(kDelays.size()))
        return std::nullopt;
    return kDelays[size_t(retryCount)];
}

DownloadRetryScheduler::DownloadRetryScheduler(DownloadStoreAccess access, Resubmit resubmit)
    : m_access(std::move(access)), m_resubmit(std::move(resubmit))
{
}

DownloadRetryScheduler::~DownloadRetryScheduler() = default;

void DownloadRetryScheduler::schedule(const QString &id, const DownloadItem &item)
{
    const auto delay = DownloadBackoffPolicy::delayFor(item.retryCount);
    if (!delay) {
        // Retries are used up: the item is not changed and no timer starts.
        m_access.publish();
        return;
    }
    DownloadItem updated = item;
    // The delay was chosen by the old count; an item with count 1 waits 120 seconds and is stored
    // with 2.
    updated.retryCount = item.retryCount + 1;
    updated.nextRetryAt = appClock().now().addSecs(delay->count());
    m_access.put(updated);
    m_access.publish();
    // Dropped from the map inside its own timeout: deleted once that signal has returned.
    std::shared_ptr<ClockTimer> timer(appClock().createTimer().release(), [](ClockTimer *t) {
        t->stop();
        t->deleteLater();
    });
    // Replaces an earlier timer of the same id, whose deleter stops it.
    m_timers.insert(id, timer);
    QObject::connect(timer.get(), &ClockTimer::timeout, timer.get(), [this, id] {
        m_timers.remove(id);
        // Read at the time of firing, since the copy given to schedule() may be outdated or the
        // download removed.
        auto current = m_access.lookup(id);
        if (!current)
            return;
        current->nextRetryAt.reset();
        m_access.put(*current);
        m_access.publish();
        m_resubmit(id);
    });
    timer->start(std::chrono::duration_cast<std::chrono::milliseconds>(*delay));
}

void DownloadRetryScheduler::reset(const QString &id)
{
    m_timers.remove(id);
    auto item = m_access.lookup(id);
    if (!item)
        return;
    // Stored without publishing; the caller has to publish if the list should show it.
    item->retryCount = 0;
    item->nextRetryAt.reset();
    m_access.put(*item);
}

}

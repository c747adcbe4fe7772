#pragma once

#include "DownloadStoreAccess.h"

#include <QHash>
#include <chrono>
#include <functional>
#include <memory>

namespace zel {

class ClockTimer;

// The delay before the next automatic retry, by the retries already made: 30 s, 2 min,
// 10 min, 30 min, 1 h, then none.
struct DownloadBackoffPolicy {
    static std::optional<std::chrono::seconds> delayFor(int retryCount);
};

// Retries failed transfers after growing delays, one timer per download, on the app clock.
class DownloadRetryScheduler {
public:
    using Resubmit = std::function<void(const QString &id)>;

    DownloadRetryScheduler(DownloadStoreAccess access, Resubmit resubmit);
    ~DownloadRetryScheduler();

    void schedule(const QString &id, const DownloadItem &item);
    void reset(const QString &id);

private:
    DownloadStoreAccess m_access;
    Resubmit m_resubmit;
    QHash<QString, std::shared_ptr<ClockTimer>> m_timers;
};

}

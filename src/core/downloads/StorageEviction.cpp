/*
 * Finished downloads are picked for removal by two rules: space, when an incoming one must fit
 * under a cap, and time since they were watched. Both selections only read the list they are
 * given. Deleting happens in the sweep, which passes the expired ids to the store.
 */
#include "StorageEviction.h"

#include "DownloadStore.h"
#include "core/settings/SettingsService.h"

#include <algorithm>

namespace zel {

QList<DownloadItem> StorageCapEvictor::selectForEviction(const QList<DownloadItem> &items, qint64 incomingBytes,
                                                         qint64 capBytes)
{
    if (capBytes <= 0)
        return {};
    QList<DownloadItem> watched;
    QList<DownloadItem> unwatched;
    qint64 used = 0;
    for (const DownloadItem &item : items) {
        if (item.status != DownloadItemStatus::done)
            continue;
        used += item.totalBytes;
        if (!item.foundAgain)
            (item.watchedAt ? watched : unwatched).append(item);
    }
    // With a cap of 100, 90 used and 30 incoming, the overflow is 20: watched items of 15 and 10
    // are both picked. Found-again items count as used but are no candidates, so the selection can
    // fall short.
    qint64 overflow = used + incomingBytes - capBytes;
    if (overflow <= 0)
        return {};
    std::stable_sort(watched.begin(), watched.end(),
                     [](const DownloadItem &a, const DownloadItem &b) { return *a.watchedAt < *b.watchedAt; });
    QList<DownloadItem> selected;
    for (const DownloadItem &candidate : watched + unwatched) {
        if (overflow <= 0)
            break;
        selected.append(candidate);
        overflow -= candidate.totalBytes;
    }
    return selected;
}

QStringList AutoDeleteSweeper::expiredIds(const QList<DownloadItem> &items, int days, const QDateTime &now)
{
    QStringList ids;
    if (days == -1)
        return ids;
    for (const DownloadItem &item : items) {
        // Strictly more: at 7 days, an item watched exactly 604,800,000 ms ago stays. The qint64
        // keeps the product from overflowing an int from 25 days on.
        if (item.status == DownloadItemStatus::done && item.watchedAt
            && item.watchedAt->msecsTo(now) > qint64(days) * 86'400'000) {
            ids << item.id;
        }
    }
    return ids;
}

QCoro::Task<void> runAutoDeleteSweep(DownloadStore &store, const SettingsService &settings, QDateTime now)
{
    const QStringList expired = AutoDeleteSweeper::expiredIds(store.items(), settings.autoDeleteWatchedDays(), now);
    for (const QString &id : expired) {
        auto removal = store.remove(id);
        co_await std::move(removal);
    }
}

}

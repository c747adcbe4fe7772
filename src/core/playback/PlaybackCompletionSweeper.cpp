/*
 * Reacts to an item's end by starting a prefetch and, for a finished download, a deletion sweep,
 * and returns without waiting for the sweep to finish.
 */
#include "PlaybackCompletionSweeper.h"

#include "base/Clock.h"
#include "core/downloads/DownloadStore.h"
#include "core/downloads/StorageEviction.h"
#include "core/playback/warm/PrefetchRunner.h"
#include "core/utils/UncaughtErrors.h"

#include <QDebug>

namespace zel {

namespace {

// Handles a std::exception here with a debug line, so only other exception types travel on to the
// caller's failure reporting. Both references must stay valid until the sweep ends.
QCoro::Task<void> sweepAfterCompletion(DownloadStore &store, const SettingsService &settings, QDateTime now)
{
    try {
        auto sweeping = runAutoDeleteSweep(store, settings, now);
        co_await std::move(sweeping);
    } catch (const std::exception &error) {
        qDebug().noquote() << "auto-delete sweep after playback-complete failed:" << error.what();
    }
}

}

// The two getters are only stored here and are called anew at each completion.
PlaybackCompletionSweeper::PlaybackCompletionSweeper(std::function<PrefetchRunner &()> prefetch,
                                                     std::function<DownloadStore &()> store,
                                                     const SettingsService &settings)
    : m_prefetch(std::move(prefetch)), m_store(std::move(store)), m_settings(settings)
{
}

void PlaybackCompletionSweeper::itemCompleted(const QString &itemId)
{
    startReportingFailure(m_prefetch().maybePrefetchAfter(itemId), QStringLiteral("episode prefetch"));
    DownloadStore &store = m_store();
    const std::optional<DownloadItem> download = store.item(itemId);
    // Streamed items and unfinished downloads stop here, with their prefetch already started.
    if (!download || download->status != DownloadItemStatus::done)
        return;
    // One clock reading serves both the watched mark and the sweep.
    const QDateTime now = appClock().now();
    store.markWatched(itemId, now);
    startReportingFailure(sweepAfterCompletion(store, m_settings, now), QStringLiteral("auto-delete sweep"));
}

}

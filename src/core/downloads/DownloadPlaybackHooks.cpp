/*
 * Connects the end of playback to the download store. A finished item is stamped and the
 * auto-delete sweep follows; for the prefetch, the policy picks episode ids from the current list,
 * and each one is looked up and enqueued in turn.
 */
#include "DownloadPlaybackHooks.h"

#include "DownloadStore.h"
#include "QuickDownload.h"
#include "StorageEviction.h"
#include "core/models/MediaItem.h"
#include "core/settings/SettingsService.h"
#include "core/utils/Clock.h"

#include <QDebug>

namespace zel {

DownloadPlaybackHooks::DownloadPlaybackHooks(DownloadStore &store, SettingsService &settings,
                                             std::function<PlaybackManifestSource *()> manifests)
    : m_store(store), m_settings(settings), m_manifests(std::move(manifests))
{
}

QCoro::Task<void> DownloadPlaybackHooks::onPlaybackCompleted(QString itemId)
{
    const auto download = m_store.item(itemId);
    if (!download || download->status != DownloadItemStatus::done)
        co_return;
    // Stamped before the sweep starts, so that the sweep already finds this item watched.
    m_store.markWatched(itemId, appClock().now());
    try {
        auto sweep = runAutoDeleteSweep(m_store, m_settings, appClock().now());
        co_await std::move(sweep);
    } catch (const std::exception &error) {
        qDebug().noquote() << "auto-delete sweep after playback-complete failed:" << error.what();
    }
}

QCoro::Task<int> DownloadPlaybackHooks::prefetchEpisodes(PrefetchContext context, std::optional<QString> seriesId, EpisodeLookup lookup)
{
    // Whatever list the caller put into the context is replaced by the store's current one.
    context.downloads = m_store.items();
    int handed = 0;
    for (const QString &id : m_policy.episodesToPrefetch(context)) {
        // An empty lookup function counts as not found, so the id is skipped.
        const auto episode = lookup ? lookup(id) : std::nullopt;
        if (!episode)
            continue;
        EpisodeFields fields;
        fields.seriesId = seriesId;
        auto enqueueing = resolveAndEnqueueDownload(m_store, *episode, m_settings.downloadQuality(), m_manifests(),
                                                    m_settings, fields);
        // Awaited one by one; three picks with one unknown and one refused answer 1.
        if (co_await std::move(enqueueing))
            ++handed;
    }
    co_return handed;
}

}

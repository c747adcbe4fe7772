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

QCoro::Task<void> DownloadPlaybackHooks::onPlaybackCompleted(MediaItem item)
{
    const auto download = m_store.item(item.id());
    if (download && download->status == DownloadItemStatus::done)
        m_store.markWatched(item.id(), appClock().now());
    try {
        co_await runAutoDeleteSweep(m_store, m_settings, appClock().now());
    } catch (const std::exception &error) {
        qDebug().noquote() << "playback auto-delete sweep failed:" << error.what();
    }
}

QCoro::Task<int> DownloadPlaybackHooks::prefetchEpisodes(PrefetchContext context, std::optional<QString> seriesId, EpisodeLookup lookup)
{
    context.downloads = m_store.items();
    int handed = 0;
    for (const QString &id : m_policy.episodesToPrefetch(context)) {
        const auto episode = lookup ? lookup(id) : std::nullopt;
        if (!episode)
            continue;
        EpisodeFields fields;
        fields.seriesId = seriesId;
        if (co_await resolveAndEnqueueDownload(m_store, *episode, m_settings.downloadQuality(), m_manifests(),
                                               m_settings, fields))
            ++handed;
    }
    co_return handed;
}

}

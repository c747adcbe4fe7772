/*
 * Answers the player's question for an offline copy and starts the follow-up work when an item has
 * ended. The store comes through a function and the hooks are built on first need, so constructing
 * the ports touches neither. A completed item starts two separate tasks, prefetch and
 * housekeeping, neither of which the player waits for.
 */
#include "DownloadPlaybackPorts.h"

#include "core/downloads/DownloadStore.h"
#include "core/downloads/OfflineCopy.h"
#include "core/downloads/PlaybackManifestSource.h"
#include "core/models/SeriesDetail.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/settings/SettingsService.h"
#include "core/sync/NetworkTypeSignal.h"
#include "core/utils/UncaughtErrors.h"

namespace zel {

namespace {

// Room left under the storage cap for prefetched episodes; no cap leaves 2^50 bytes.
qint64 prefetchFreeBytes(const QList<DownloadItem> &downloads, qint64 cap)
{
    // Only finished downloads count as used. With a cap of 10 GB and finished downloads of 4 GB
    // and 7 GB the result is -1 GB, so callers must expect a negative number.
    if (cap <= 0)
        return qint64(1) << 50;
    qint64 used = 0;
    for (const DownloadItem &download : downloads)
        used += download.status == DownloadItemStatus::done ? download.totalBytes : 0;
    return cap - used;
}

}

DownloadPlaybackPorts::DownloadPlaybackPorts(std::function<DownloadStore &()> store, SettingsService &settings,
                                             std::function<PlaybackManifestSource *()> manifests)
    : m_store(std::move(store)), m_settings(settings), m_manifests(std::move(manifests))
{
}

DownloadPlaybackHooks &DownloadPlaybackPorts::hooks()
{
    if (!m_hooks)
        m_hooks.emplace(m_store(), m_settings, m_manifests);
    return *m_hooks;
}

std::optional<MediaItem> DownloadPlaybackPorts::offlineCopy(const MediaItem &item)
{
    return offlineCopyOf(m_store().items(), item);
}

void DownloadPlaybackPorts::itemCompleted(const QString &itemId)
{
    // A QCoro task runs at once up to its first suspension, so the prefetch takes its list of
    // downloads before the housekeeping starts.
    startReportingFailure(prefetchAfter(itemId), QStringLiteral("episode prefetch"));
    startReportingFailure(hooks().onPlaybackCompleted(itemId), QStringLiteral("download housekeeping"));
}

// The id is taken by value because the coroutine may still be running after the caller's string is
// gone.
QCoro::Task<void> DownloadPlaybackPorts::prefetchAfter(QString itemId)
{
    if (m_settings.prefetchCount() <= 0)
        co_return;
    const std::optional<EpisodeLocation> location = locateEpisode(itemId);
    if (!location)
        co_return;
    const QString seriesId = location->series.seriesId();
    // One copy of the list serves both the context and the free-space sum, so the two agree.
    const QList<DownloadItem> downloads = m_store().items();
    // Wi-Fi only: an unknown link type counts as Wi-Fi, a cellular one never does.
    const PrefetchContext context{episodeMediaItem(*location), downloads,
                                  seriesEpisodeIdsInOrder(location->series),
                                  !networkTypeSignal().onCellular().value_or(false), m_settings.prefetchCount(),
                                  prefetchFreeBytes(downloads, m_settings.storageCapBytes())};
    // The context and the series id live in this coroutine's frame, which lasts until the awaited
    // task ends. The lookup captures nothing and answers nullopt for an episode that cannot be
    // located.
    auto prefetching = hooks().prefetchEpisodes(context, seriesId, [](const QString &episodeId) -> std::optional<MediaItem> {
        const auto episode = locateEpisode(episodeId);
        return episode ? std::optional(episodeMediaItem(*episode)) : std::nullopt;
    });
    co_await std::move(prefetching);
}

void attachDownloadsToPlayback(PlaybackController &controller)
{
    // The controller receives plain addresses of this object, so it is static and outlives the
    // call.
    static DownloadPlaybackPorts ports([]() -> DownloadStore & { return downloadStore(); }, appSettings(),
                                       [] { return appPlaybackManifestSource(); });
    PlaybackControllerPorts plugged = controller.ports();
    plugged.offlineCopy = &ports;
    plugged.completion = &ports;
    controller.setPorts(plugged);
}

}

/*
 * Turns the end of one episode into queued downloads of later ones. The finished id is located in
 * its series, the policy picks ids from the settings, the link and the free room, and the picked
 * episodes are then resolved and enqueued one after another. The run spans several suspensions, so
 * it notes the abandon counter at its start and compares it again before enqueueing.
 */
#include "PrefetchRunner.h"

#include "base/NetworkTypeSignal.h"
#include "core/downloads/DownloadSources.h"
#include "core/downloads/DownloadStore.h"
#include "core/downloads/PrefetchPolicy.h"
#include "core/models/SeriesDetail.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/settings/SettingsService.h"
#include "core/sync/ConnectivityStatus.h"

#include <QDebug>

namespace zel {

namespace {

// Room left under the storage cap; no cap leaves 2^50 bytes.
qint64 prefetchFreeBytes(const QList<DownloadItem> &downloads, qint64 cap)
{
    if (cap <= 0)
        return qint64(1) << 50;
    // Only finished downloads count: with a cap of 1000 bytes, a finished file of 600 and a
    // running one of 300, the result is 400. It turns negative when finished files exceed the cap.
    qint64 used = 0;
    for (const DownloadItem &download : downloads)
        used += download.status == DownloadItemStatus::done ? download.totalBytes : 0;
    return cap - used;
}

DownloadItem prefetchDownloadItem(const EpisodeLocation &location, qint64 expectedBytes)
{
    DownloadItemExtras extras;
    extras.seriesId = location.series.seriesId();
    extras.seasonNumber = location.episode().seasonNumber();
    extras.episodeNumber = location.episode().episodeNumber();
    extras.expectedBytes = expectedBytes;
    return mediaItemToDownloadItem(episodeMediaItem(location), extras);
}

}

PrefetchRunner::PrefetchRunner(Setup setup) : m_setup(std::move(setup)) {}

QCoro::Task<void> PrefetchRunner::maybePrefetchAfter(QString completedId)
{
    const SettingsService &settings = *m_setup.settings;
    // Taken before the first suspension; if abandon() raises the counter while a source is
    // resolving, the run ends without enqueueing that episode.
    const quint64 abandoned = m_abandoned;
    const int count = settings.prefetchCount();
    if (count <= 0)
        co_return;
    const std::optional<EpisodeLocation> location = locateEpisode(completedId);
    if (!location)
        co_return;
    DownloadStore &store = m_setup.store();
    // Every download counts, also an episode downloaded without its series fields: it
    // is never fetched twice, and all finished files fill the storage cap.
    const QList<DownloadItem> downloads = store.items();
    const PrefetchContext context{episodeMediaItem(*location), downloads, seriesEpisodeIdsInOrder(location->series),
                                  m_setup.onWifi(), count, prefetchFreeBytes(downloads, settings.storageCapBytes())};
    for (const QString &id : LocalHeuristicPolicy().episodesToPrefetch(context)) {
        const std::optional<EpisodeLocation> episode = locateEpisode(id);
        if (!episode)
            continue;
        // The try block sits inside the loop so that an exception from resolving or enqueueing is
        // logged and the next id still gets its turn.
        try {
            auto resolving = resolveDownloadSource(episodeMediaItem(*episode), m_setup.manifests(), settings.downloadQuality());
            const ResolvedDownloadSource source = co_await std::move(resolving);
            if (abandoned != m_abandoned)
                co_return;
            if (!source.url || source.url->trimmed().isEmpty())
                continue;
            auto enqueueing = store.enqueue(prefetchDownloadItem(*episode, source.expectedBytes), *source.url, true,
                                            source.subtitles);
            co_await std::move(enqueueing);
        } catch (const std::exception &error) {
            qDebug().noquote() << "episode prefetch: skipped" << id << "-" << error.what();
        }
    }
}

bool prefetchOnWifi()
{
    // The fallback applies only while the link type is unknown; a link known not to be Wi-Fi gives
    // false even when the app is online.
    return networkTypeSignal().onWifi().value_or(demoConnectivity().online());
}

}

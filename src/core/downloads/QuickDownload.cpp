/*
 * Turns a catalogue item into downloads in three stages: placeholders go into the store, the
 * addresses are looked up, and the results are handed over. quickDownload picks the route: albums
 * and whole shows are expanded into members for the batch, and anything else goes as a single
 * download. The start callback runs once the placeholders are in and before the first address
 * lookup. The store can change during each wait, so a placeholder's state is asked again before it
 * is withdrawn.
 */
#include "QuickDownload.h"

#include "DownloadStore.h"
#include "base/ProcessServices.h"
#include "core/models/MediaItem.h"
#include "core/settings/SettingsService.h"

#include <QDebug>

namespace zel {

QCoro::Task<bool> resolveAndEnqueueDownload(DownloadStore &store, MediaItem item, StreamQuality wanted,
                                            PlaybackManifestSource *manifests, const SettingsService &settings,
                                            EpisodeFields episode, std::function<void()> onVisible)
{
    // The quality and expected size are known only after the lookup, so the placeholder is built
    // without them and the item is built a second time for the handover.
    DownloadItemExtras extras{std::nullopt, episode.episodeNumber, 0, QString(), episode.seasonNumber, episode.seriesId};
    store.markResolving(mediaItemToDownloadItem(item, extras));
    if (onVisible)
        onVisible();
    ResolvedDownloadSource source;
    try {
        auto resolving = resolveDownloadSource(item, manifests, wanted);
        source = co_await std::move(resolving);
    } catch (...) {
        // The downloads list does not keep showing a download that never started.
        if (store.isResolving(item.id()))
            store.dropPlaceholder(item.id());
        throw;
    }
    extras.quality = source.quality;
    extras.expectedBytes = source.expectedBytes;
    // An item without an address still goes to the store, with an empty one, and the answer below
    // is then false.
    auto enqueueing = store.enqueue(mediaItemToDownloadItem(item, extras), source.url.value_or(QString()),
                                    settings.wifiOnlyDownloads(), source.subtitles);
    const bool handed = co_await std::move(enqueueing);
    co_return source.url.has_value() && handed;
}

QCoro::Task<int> resolveAndEnqueueBatch(DownloadStore &store, QList<MediaItem> items, std::optional<QString> batchKey,
                                        DownloadItemBuilder build, StreamQuality wanted,
                                        PlaybackManifestSource *manifests, const SettingsService &settings,
                                        std::function<void()> onVisible)
{
    // Holds the ids whose placeholder was put in by this call. A refused item is already queued,
    // running, paused or done, and its entry must not be dropped when the lookup finds nothing.
    QSet<QString> accepted;
    for (const MediaItem &item : std::as_const(items)) {
        if (store.markResolving(build(item, 0)))
            accepted.insert(item.id());
    }
    if (onVisible)
        onVisible();
    QList<DownloadItem> collected;
    QHash<QString, QString> urls;
    QHash<QString, QList<SubtitleTrack>> subtitles;
    for (const MediaItem &item : std::as_const(items)) {
        // The lookups run one after another, and nothing reaches the engine until the last has
        // ended. An exception from one leaves the whole batch before the handover.
        auto resolving = resolveDownloadSource(item, manifests, wanted);
        const ResolvedDownloadSource source = co_await std::move(resolving);
        if (!source.url || source.url->isEmpty()) {
            if (accepted.contains(item.id()) && store.isResolving(item.id()))
                store.dropPlaceholder(item.id());
            continue;
        }
        // The item and its address are added together because enqueueBatch throws for an item that
        // has no entry in urls.
        collected.append(build(item, source.expectedBytes));
        urls.insert(item.id(), *source.url);
        if (!source.subtitles.isEmpty())
            subtitles.insert(item.id(), source.subtitles);
    }
    if (collected.isEmpty())
        co_return 0;
    auto enqueueing = store.enqueueBatch(collected, urls, settings.wifiOnlyDownloads(), subtitles, batchKey);
    co_await std::move(enqueueing);
    // Counts the items handed over, not the files finished: three items of which one has no
    // address give 2.
    co_return int(collected.size());
}

namespace {

// Both accessors below use this one object. Installing new sources assigns into it, so a reference
// taken earlier sees them too.
QuickDownloadSources &quickDownloadSourcesSlot()
{
    return ProcessServices::get([] { return std::make_unique<QuickDownloadSources>(); });
}

}

const QuickDownloadSources &appQuickDownloadSources() { return quickDownloadSourcesSlot(); }

void setAppQuickDownloadSources(QuickDownloadSources sources) { quickDownloadSourcesSlot() = std::move(sources); }

QCoro::Task<int> quickDownload(DownloadStore &store, MediaItem item, std::function<void()> onStart,
                               PlaybackManifestSource *manifests, const SettingsService &settings,
                               QuickDownloadSources sources)
{
    const StreamQuality wanted = settings.downloadQuality();
    QList<MediaItem> members;
    bool asSingle = true;
    std::optional<QString> albumId;
    std::optional<QString> showId;
    if (item.kind() == MediaKind::album) {
        asSingle = false;
        albumId = item.id();
        // A failed fetch leaves the members empty, and the album then ends with 0 instead of
        // falling back to a single download.
        try {
            if (sources.albumTracks) {
                auto fetch = sources.albumTracks(item.id());
                members = co_await std::move(fetch);
            }
        } catch (const std::exception &error) {
            qDebug().noquote() << "quick download: album tracks failed:" << error.what();
        }
    } else if (item.kind() == MediaKind::podcast && !item.isPodcastEpisode()) {
        std::optional<QuickDownloadSources::Show> show;
        // Here a failed fetch leaves no show, and the item goes on as a single download.
        try {
            if (sources.show) {
                auto fetch = sources.show(item.id());
                show = co_await std::move(fetch);
            }
        } catch (const std::exception &error) {
            qDebug().noquote() << "quick download: show episodes failed:" << error.what();
        }
        // The episodes are used only when the fetched title equals the item's and there is at
        // least one; otherwise asSingle stays true.
        if (show && show->title == item.title() && !show->episodes.isEmpty()) {
            asSingle = false;
            showId = item.id();
            members = show->episodes;
        }
    }
    if (asSingle) {
        auto single = resolveAndEnqueueDownload(store, item, wanted, manifests, settings, {}, onStart);
        const bool handed = co_await std::move(single);
        co_return handed ? 1 : 0;
    }
    QList<MediaItem> kept;
    const bool signedIn = sources.isSignedIn && sources.isSignedIn();
    for (const MediaItem &member : std::as_const(members)) {
        // Without a signed-in answer no member is kept. A premium member also needs the
        // premiumAllowed callback to be set and to agree: of 10 members with 3 premium and no
        // callback, 7 remain.
        if (signedIn && (!member.isPremium() || (sources.premiumAllowed && sources.premiumAllowed(member))))
            kept.append(member);
    }
    if (kept.isEmpty())
        co_return 0;
    // The ids are captured by value because the batch calls this again after its waits. An album
    // sets only albumId and a show only seriesId.
    const DownloadItemBuilder build = [albumId, showId](const MediaItem &member, qint64 expectedBytes) {
        DownloadItemExtras extras;
        extras.albumId = albumId;
        extras.seriesId = showId;
        extras.expectedBytes = expectedBytes;
        return mediaItemToDownloadItem(member, extras);
    };
    // The album id doubles as the batch key, so the episodes of a show go without one.
    auto batch = resolveAndEnqueueBatch(store, kept, albumId, build, wanted, manifests, settings, onStart);
    co_return co_await std::move(batch);
}

}

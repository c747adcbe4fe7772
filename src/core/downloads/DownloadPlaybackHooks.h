#pragma once

#include "PrefetchPolicy.h"

#include <QCoroTask>
#include <functional>

namespace zel {

class DownloadStore;
class MediaItem;
class PlaybackManifestSource;
class SettingsService;

// What the playback engine calls into the downloads: after an item played to its end,
// and after an episode finished (the prefetch of the following episodes).
class DownloadPlaybackHooks {
public:
    using EpisodeLookup = std::function<std::optional<MediaItem>(const QString &episodeId)>;

    DownloadPlaybackHooks(DownloadStore &store, SettingsService &settings,
                          std::function<PlaybackManifestSource *()> manifests);

    // Stamps a finished download of the item as watched, then runs the auto-delete
    // sweep; nothing for an item that was not downloaded.
    QCoro::Task<void> onPlaybackCompleted(QString itemId);
    // Enqueues the episodes the policy picks; answers how many were handed over.
    QCoro::Task<int> prefetchEpisodes(PrefetchContext context, std::optional<QString> seriesId, EpisodeLookup lookup);

private:
    DownloadStore &m_store;
    SettingsService &m_settings;
    std::function<PlaybackManifestSource *()> m_manifests;
    LocalHeuristicPolicy m_policy;
};

}

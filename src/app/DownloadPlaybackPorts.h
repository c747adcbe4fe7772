#pragma once

#include "core/downloads/DownloadPlaybackHooks.h"
#include "core/playback/PlaybackControllerPorts.h"

namespace zel {

class DownloadStore;
class PlaybackController;

// The downloads as the player sees them: a finished download plays from its file, and
// an item that played to its end is marked watched, swept, and followed by the
// prefetch of the next episodes when the settings ask for it.
class DownloadPlaybackPorts final : public OfflineCopyPort, public PlaybackCompletionPort {
public:
    // The store is asked for on first use, so plugging in starts no downloads.
    DownloadPlaybackPorts(std::function<DownloadStore &()> store, SettingsService &settings,
                          std::function<PlaybackManifestSource *()> manifests);

    std::optional<MediaItem> offlineCopy(const MediaItem &item) override;
    void itemCompleted(const QString &itemId) override;

private:
    DownloadPlaybackHooks &hooks();
    QCoro::Task<void> prefetchAfter(QString itemId);

    std::function<DownloadStore &()> m_store;
    SettingsService &m_settings;
    std::function<PlaybackManifestSource *()> m_manifests;
    std::optional<DownloadPlaybackHooks> m_hooks;
};

// Plugs the process downloads into the controller's offline-copy and completion ports,
// keeping the ports plugged in before.
void attachDownloadsToPlayback(PlaybackController &controller);

}

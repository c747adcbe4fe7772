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
    DownloadPlaybackPorts(DownloadStore &store, SettingsService &settings,
                          std::function<PlaybackManifestSource *()> manifests);

    std::optional<MediaItem> offlineCopy(const MediaItem &item) override;
    void itemCompleted(const QString &itemId) override;

private:
    QCoro::Task<void> prefetchAfter(QString itemId);

    DownloadStore &m_store;
    SettingsService &m_settings;
    DownloadPlaybackHooks m_hooks;
};

// Plugs the process downloads into the controller's offline-copy and completion ports,
// keeping the ports plugged in before.
void attachDownloadsToPlayback(PlaybackController &controller);

}

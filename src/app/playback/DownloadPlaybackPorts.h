#pragma once

#include "core/playback/PlaybackControllerPorts.h"

#include <functional>
#include <memory>

namespace zel {

class DownloadStore;
class OfflinePlayback;
class PlaybackController;
class SettingsService;

// Finished downloads as the player sees them: an item plays from its file while the
// offline entitlement of a premium download holds (a fresh decision per play, with the
// settings' grace days and the controller's premium check).
class DownloadPlaybackPorts final : public OfflineCopyPort {
public:
    // The store is asked for on first use, so plugging in starts no downloads.
    DownloadPlaybackPorts(std::function<DownloadStore &()> store, const SettingsService &settings,
                          std::function<bool()> premiumCheck);

    QCoro::Task<OfflinePlaybackDecision> offlineDecision(MediaItem item) override;
    // A start of playback online renews the grace window of premium downloads.
    void refreshGraceWindow();

private:
    std::unique_ptr<OfflinePlayback> offlinePlayback();

    std::function<DownloadStore &()> m_store;
    const SettingsService &m_settings;
    std::function<bool()> m_premiumCheck;
};

// Plugs the process downloads into the controller: offline copies, and the download
// housekeeping after an item played to its end (prefetch, watched stamp, sweep); the
// ports plugged in before stay.
void attachDownloadsToPlayback(PlaybackController &controller);

}

#pragma once

#include "core/playback/PlaybackControllerPorts.h"

#include <QCoroTask>
#include <functional>
#include <memory>

namespace zel {

class DownloadStore;
class OfflinePlayback;
class PlaybackController;
class SettingsService;

// Who watches, as the offline entitlement of premium downloads needs to know.
struct DownloadViewer {
    // The controller's premium check: what the session in hand says.
    std::function<bool()> premium;
    // The signed-in account's id, "" when none: premium checks are kept per account.
    std::function<QString()> account;
    // Asks the service for the session again; empty where there is no service.
    std::function<QCoro::Task<void>()> confirmSession;
};

// Finished downloads as the player sees them: an item plays from its file while the
// offline entitlement of a premium download holds (a fresh decision per play, with the
// settings' grace days and the controller's premium check). Online, a premium download
// plays on what the service said since the connection was last back: a session older
// than that (premium may have ended meanwhile) is confirmed with the service first.
class DownloadPlaybackPorts final : public OfflineCopyPort {
public:
    // The store is asked for on first use, so plugging in starts no downloads.
    DownloadPlaybackPorts(std::function<DownloadStore &()> store, const SettingsService &settings,
                          DownloadViewer viewer);

    QCoro::Task<OfflinePlaybackDecision> offlineDecision(MediaItem item) override;
    // A start of playback online, or a session the service has just issued, renews the
    // grace window of premium downloads.
    void refreshGraceWindow();
    // The service has just issued the session: what it says of premium is fresh.
    void sessionConfirmed();
    // The connection went: the next premium download played online confirms the session.
    void connectionLost() { m_sessionFresh = false; }

private:
    std::unique_ptr<OfflinePlayback> offlinePlayback();
    bool isPremiumDownload(const QString &mediaId) const;

    std::function<DownloadStore &()> m_store;
    const SettingsService &m_settings;
    DownloadViewer m_viewer;
    bool m_sessionFresh = false;
};

// Plugs the process downloads into the controller: offline copies, and the download
// housekeeping after an item played to its end (prefetch, watched stamp, sweep); the
// ports plugged in before stay. What the service says of premium at each sign-in and
// session refresh renews the offline grace window.
void attachDownloadsToPlayback(PlaybackController &controller);

}

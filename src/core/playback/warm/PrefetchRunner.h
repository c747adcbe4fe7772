#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

namespace zel {

class DownloadStore;
class PlaybackManifestSource;
class SettingsService;

// After an episode played to its end, downloads the next episodes of its series when
// the settings ask for some: on Wi-Fi only, within the storage cap, skipping episodes
// already downloaded. Each download waits for Wi-Fi again when the link changes.
class PrefetchRunner {
public:
    struct Setup {
        std::function<DownloadStore &()> store;
        const SettingsService *settings = nullptr;
        // The playback service's manifests; none resolves from the items' own sources.
        std::function<PlaybackManifestSource *()> manifests;
        // Wi-Fi, or while the link type is unknown, online.
        std::function<bool()> onWifi;
    };

    explicit PrefetchRunner(Setup setup);

    // One episode that fails to resolve skips only itself.
    QCoro::Task<void> maybePrefetchAfter(QString completedId);
    // Another viewer took over: prefetches still running enqueue nothing more.
    void abandon() { ++m_abandoned; }

private:
    Setup m_setup;
    quint64 m_abandoned = 0;
};

// Wi-Fi as the network type signal reports it, else the connectivity status.
bool prefetchOnWifi();

}

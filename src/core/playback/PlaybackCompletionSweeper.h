#pragma once

#include "PlaybackControllerPorts.h"

#include <functional>

namespace zel {

class DownloadStore;
class PrefetchRunner;
class SettingsService;

// The download housekeeping after an item played to its end: the next episodes are
// prefetched, and a downloaded item is marked watched and the watched downloads whose
// auto-delete period passed are deleted. Nothing here is awaited by the player.
class PlaybackCompletionSweeper final : public PlaybackCompletionPort {
public:
    PlaybackCompletionSweeper(std::function<PrefetchRunner &()> prefetch, std::function<DownloadStore &()> store,
                              const SettingsService &settings);

    void itemCompleted(const QString &itemId) override;

private:
    std::function<PrefetchRunner &()> m_prefetch;
    std::function<DownloadStore &()> m_store;
    const SettingsService &m_settings;
};

}

#pragma once

#include "FakeClock.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "core/models/MediaItem.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/settings/SettingsService.h"

#include <QHash>
#include <QList>

namespace zel::test {

// What a playback controller needs around it in a test: the fake clock, in-memory
// stores, hydrated settings, and playback defaults that grant premium and look items up
// in `catalogue` (empty until the test fills it). Everything is installed while it lives.
struct PlaybackEnvironment {
    PlaybackEnvironment()
    {
        runTask(settings.hydrate(stores.preferences));
        setAppSettings(&settings);
        defaults.premiumCheck = [] { return true; };
        defaults.catalogById = [this] {
            QHash<QString, MediaItem> byId;
            for (const MediaItem &item : std::as_const(catalogue))
                byId.insert(item.id(), item);
            return byId;
        };
        defaults.catalogItems = [this] { return catalogue; };
        setPlaybackDefaults(&defaults);
    }
    ~PlaybackEnvironment()
    {
        setPlaybackDefaults(nullptr);
        setAppSettings(nullptr);
    }
    PlaybackEnvironment(const PlaybackEnvironment &) = delete;
    PlaybackEnvironment &operator=(const PlaybackEnvironment &) = delete;

    FakeClock clock;
    ScopedStores stores;
    SettingsService settings;
    PlaybackDefaults defaults;
    QList<MediaItem> catalogue;
};

}

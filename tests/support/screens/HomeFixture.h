/*
 * Builds the services a home load needs around local state and lets the test decide when the
 * profile lookup completes. The load gets pointers to these members through services(), and its
 * lookup waits until answerProfile() supplies a value. While a fixture lives, its cache is also
 * the app-wide one, so two must not overlap.
 */
#pragma once

#include "base/ChangeNotifier.h"
#include "base/PendingWaits.h"
#include "core/analytics/MediaImpressionSampler.h"
#include "core/cache/AppCache.h"
#include "core/perf/AppReadyTracker.h"
#include "core/storage/KeyValueStore.h"
#include "core/sync/MutableRemoteCatalog.h"
#include "core/sync/SyncService.h"
#include "features/auth/data/Profile.h"
#include "features/home/controllers/HomeLoadController.h"
#include "features/home/data/RemoteHomeRepository.h"
#include "LoopbackApi.h"
#include "ManualConnectivity.h"
#include "ScopedPreferences.h"

namespace zel::test {

// Own caches, sync service, readiness tracker and a profile lookup the test answers.
struct HomeFixture {
    // Declaration order matters: later members are built from earlier ones, and destruction runs
    // in reverse.
    ScopedStores stores;
    LoopbackApi api;
    AppCache cache;
    MutableRemoteCatalog remote;
    ManualConnectivityPort port;
    ConnectivityStatus connectivity{port};
    SyncService sync{cache, remote, connectivity, [] { return QCoro::Task<HomeFeed>(immediateFeed()); }};
    AppReadyTracker tracker{[this]() -> KeyValueStore & { return stores.preferences; }};
    MediaImpressionSampler impressions{[] { return nullptr; }, [] { return 0.0; }};
    RemoteHomeRepository repository{api.client};
    std::optional<Profile> profile;
    bool profileKnown = false;
    ChangeNotifier profileAnswered;

    HomeFixture()
    {
        setAppCache(&cache);
        connectivity.attach();
    }
    // Clears the global pointer before the cache it refers to is destroyed.
    ~HomeFixture() { setAppCache(nullptr); }

    static QCoro::Task<HomeFeed> immediateFeed() { co_return HomeFeed({}, {}, {}, {}, {}); }

    QCoro::Task<std::optional<Profile>> lookUpProfile()
    {
        // Once answered, later lookups skip the wait and return the latest profile.
        if (!profileKnown)
            co_await untilSignal(&profileAnswered, &ChangeNotifier::changed);
        std::optional<Profile> answer = profile;
        co_return answer;
    }

    void answerProfile(std::optional<Profile> answer)
    {
        // Both fields are set before the signal, so a resumed lookup reads the new answer.
        profile = std::move(answer);
        profileKnown = true;
        emit profileAnswered.changed();
    }

    HomeLoadController::Services services()
    {
        // These pointers and the captured this require the fixture to outlive its user.
        return {&sync, &tracker, &impressions, [this] { return lookUpProfile(); }};
    }
};

inline Profile kidsProfile() { return Profile{"k1", "Kids", 0, "kids", true}; }

}

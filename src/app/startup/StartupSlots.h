#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace zel {

class KeyValueStore;

// The calls of start-up that belong to services living in their own modules. Each is
// named after the call it makes and numbered by its place in the wiring
// (StartupWiring.cpp); an empty slot is skipped, so the wiring runs before every
// service is there. A service plugs itself in by filling its slot before the wiring
// starts; tests fill them to watch the order or to make a step fail.
struct StartupSlots {
    using Step = std::function<QCoro::Task<void>()>;
    using Call = std::function<void()>;
    using OptIn = std::function<void(bool optIn)>;

    // 3: restores the stored session; then, with a session, push registration starts.
    Step initAppAuthRepository;
    std::function<bool()> hasSession;
    Call startPushAfterLogin;
    // 4; then, in both modes, the account's remembered profile becomes the active one
    // before anything is asked for the viewer.
    Step initAppProfileRepository;
    Step initAppAccountRepository;
    Call keepActiveProfilePerAccount;
    // 5: the home feed is prefetched when the app opens on "/".
    Step initAppHomeRepository;
    Call prefetchHomeFeed;
    // 6
    Step initAppExploreRepository;
    Step initAppSuggestRepository;
    Step initAppSearchResultsRepository;
    Step initAppSearchFacetsRepository;
    Step initAppDetailRepository;
    // 7: started with the initial location.
    std::function<void(const QString &initialLocation)> prefetchInitialDetail;
    // 8
    Step initAppRecommendationsRepository;
    Step initAppRelatedRepository;
    Step initAppWatchlistRepository;
    Step initAppFavoritesRepository;
    Step initAppPlaylistRepository;
    Step initAppPlaybackRepository;
    // 10
    Step initAppDeviceRepository;
    Step initAppSubscriptionRepository;
    Step initAppCheckoutRepository;
    // 12: the active profile's maturity cache: hydrated, then refreshed in the
    // background; 18.2 waits for that refresh at most 3 s.
    std::function<void(KeyValueStore &preferences)> hydrateActiveProfileCache;
    Step refreshActiveProfileCache;
    // 13
    std::function<void(KeyValueStore &preferences)> loadOnboardingState;
    // 15: the analytics service with the opt-in; it takes over the buffered bootstrap
    // event log.
    std::function<QCoro::Task<void>(bool optIn)> initAnalytics;
    // 16: the crash reporter with the opt-in; it takes over the uncaught-error sink.
    std::function<QCoro::Task<void>(bool optIn)> initCrashReporter;
    // 20.3: a changed opt-in reaches analytics and the crash reporter; switching it
    // back on makes the analytics identity forget what it sent.
    OptIn setAnalyticsOptIn;
    OptIn setCrashReporterOptIn;
    Call forgetAnalyticsIdentityMemo;
    // 18.4 and 20.4: hands the current identity (session, tier, locale, profile kind)
    // to analytics.
    Call syncAnalyticsIdentity;
    // 18
    Call wirePremiumCheck;                 // 18.1
    Call wireMaturityCheck;                // 18.3
    Call wirePlaybackStartedLogger;        // 18.5: measured starts to analytics
    Call wirePlaybackLocalizations;        // 18.7
    Call attachPlayFunnel;                 // 18.8
    Call wirePlaybackStartLogger;          // 18.10: crash key "media_kind"
    Call watchPlaybackPhase;               // 18.11: crash key "playback_phase"
    std::function<QCoro::Task<void>(KeyValueStore &preferences)> restorePlayback; // 18.12, 18.13
    Call attachRelatedQueue;               // 18.14
    // 19
    Call onActiveProfileChanged;           // 19.1, besides the cache switch
    Call refreshOnIdentityChange;          // 19.2
    Call listenToAuthEvents;               // 19.3
    // 21: the text table is chosen by the language setting.
    Call startDownloadFailureReporter;     // 21.2
    std::function<QCoro::Task<void>(const QString &completeTitle, const QString &failedTitle)> bootDownloadStore; // 21.3
    Call startDownloadAnalytics;           // 21.4
    Step runAutoDeleteSweep;               // 21.5, guarded
    // 22, guarded
    Step initMediaSession;
    // 23
    Call attachScreenTracker;
    Call watchReadyLocation;
    // 24: the online flag starts following the network.
    Call attachConnectivity;

    // The application's lifecycle, once it shows: becoming active again revalidates
    // the active profile's maturity; quitting saves the playback state first.
    Call revalidateActiveProfileCache;
    Call flushForAppDetach;
    // What the window says once as it first shows about downloads that start-up found
    // again after their records could not be read.
    std::function<std::optional<QString>()> downloadsRepairNotice;
    // Hands what there is to say later about the downloads list (another program still
    // holds it locked a while after start) to the given teller.
    std::function<void(std::function<void(const QString &)>)> watchDownloadsNotices;
    // The readiness tracker's marks: launch (first thing in the entry point) and the
    // end of the splash.
    Call markLaunch;
    Call markSplashEnd;
};

// The process's slots, filled by each service's start-up code before the wiring runs.
StartupSlots &appStartupSlots();

}

#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace zel {

class KeyValueStore;

// The calls of start-up that belong to services living in their own modules. Each is
// named after the call it makes and grouped under the step of the wiring that makes it
// (StartupWiring.cpp); an empty slot is skipped, so the wiring runs before every
// service is there. A service plugs itself in by filling its slot before the wiring
// starts; tests fill them to watch the order or to make a step fail.
struct StartupSlots {
    using Step = std::function<QCoro::Task<void>()>;
    using Call = std::function<void()>;
    using OptIn = std::function<void(bool optIn)>;

    // The session: restores the stored one; then, with a session, push registration starts.
    Step initAppAuthRepository;
    std::function<bool()> hasSession;
    Call startPushAfterLogin;
    // Profiles and the account; then, in both modes, the account's remembered profile
    // becomes the active one before anything is asked for the viewer.
    Step initAppProfileRepository;
    Step initAppAccountRepository;
    Call keepActiveProfilePerAccount;
    // Home: the feed is prefetched when the app opens on "/".
    Step initAppHomeRepository;
    Call prefetchHomeFeed;
    // The catalogue: explore, suggestions, search and title details.
    Step initAppExploreRepository;
    Step initAppSuggestRepository;
    Step initAppSearchResultsRepository;
    Step initAppSearchFacetsRepository;
    Step initAppDetailRepository;
    // Started with the initial location, when it is a title's page.
    std::function<void(const QString &initialLocation)> prefetchInitialDetail;
    // The library and playback.
    Step initAppRecommendationsRepository;
    Step initAppRelatedRepository;
    Step initAppWatchlistRepository;
    Step initAppFavoritesRepository;
    Step initAppPlaylistRepository;
    Step initAppPlaybackRepository;
    // The account's devices, subscription and checkout.
    Step initAppDeviceRepository;
    Step initAppSubscriptionRepository;
    Step initAppCheckoutRepository;
    // The active profile's maturity cache: hydrated, then refreshed in the background;
    // the playback wiring waits for that refresh at most 3 s before the maturity check.
    std::function<void(KeyValueStore &preferences)> hydrateActiveProfileCache;
    Step refreshActiveProfileCache;
    // Onboarding, read from the preferences store.
    std::function<void(KeyValueStore &preferences)> loadOnboardingState;
    // The analytics service with the opt-in; it takes over the buffered bootstrap
    // event log.
    std::function<QCoro::Task<void>(bool optIn)> initAnalytics;
    // The crash reporter with the opt-in; it takes over the uncaught-error sink.
    std::function<QCoro::Task<void>(bool optIn)> initCrashReporter;
    // A changed opt-in reaches analytics and the crash reporter; switching it
    // back on makes the analytics identity forget what it sent.
    OptIn setAnalyticsOptIn;
    OptIn setCrashReporterOptIn;
    Call forgetAnalyticsIdentityMemo;
    // Hands the current identity (session, tier, locale, profile kind) to analytics;
    // its first call makes the identity.
    Call syncAnalyticsIdentity;
    // The playback wiring, in this order.
    Call wirePremiumCheck;
    Call wireMaturityCheck;                // after the maturity refresh, or 3 s
    Call wirePlaybackStartedLogger;        // measured starts to analytics
    Call wirePlaybackLocalizations;
    Call attachPlayFunnel;
    Call wirePlaybackStartLogger;          // crash key "media_kind"
    Call watchPlaybackPhase;               // crash key "playback_phase"
    std::function<QCoro::Task<void>(KeyValueStore &preferences)> restorePlayback; // watch history and the saved queue
    Call attachRelatedQueue;
    // The listeners of the profile, the identity and the auth events.
    Call onActiveProfileChanged;           // besides the cache switch
    Call refreshOnIdentityChange;
    Call listenToAuthEvents;
    // Downloads, once the first page is on screen (afterFirstPage): however long the
    // list, neither the first frame nor Home waits for it. The notification titles follow
    // the language setting.
    Step afterFirstPage;
    Call startDownloadFailureReporter;
    std::function<QCoro::Task<void>(const QString &completeTitle, const QString &failedTitle)> bootDownloadStore;
    Call startDownloadAnalytics;
    Step runAutoDeleteSweep;               // its failure does not end start-up
    // The desktop's media session; its failure does not end start-up.
    Step initMediaSession;
    // Navigation observers.
    Call attachScreenTracker;
    Call watchReadyLocation;
    // The online flag starts following the network.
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

#include "StartupPlugins.h"

#include "app/playback/DetailPlaybackWiring.h"
#include "app/playback/DownloadPlaybackPorts.h"
#include "app/playback/PlayerShellWiring.h"
#include "app/routing/AppRouter.h"
#include "app/shell/AppShellSources.h"
#include "app/shell/Toast.h"
#include "base/Clock.h"
#include "base/NetworkTypeSignal.h"
#include "base/ProcessServices.h"
#include "core/analytics/AnalyticsIdentity.h"
#include "core/analytics/AnalyticsScreenTracker.h"
#include "core/analytics/AnalyticsService.h"
#include "core/analytics/DownloadAnalyticsReporter.h"
#include "core/analytics/PlaybackPhaseSource.h"
#include "core/analytics/PlayFunnelReporter.h"
#include "core/downloads/DownloadEngine.h"
#include "core/downloads/DownloadEngineTypes.h"
#include "core/downloads/DownloadFailureReporter.h"
#include "core/downloads/DownloadStore.h"
#include "core/downloads/PlaybackManifestSource.h"
#include "core/downloads/QuickDownload.h"
#include "core/downloads/StorageEviction.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/library/RemoteFavoritesService.h"
#include "core/library/RemoteWatchlistService.h"
#include "core/notifications/PushNotificationClient.h"
#include "core/perf/AppReadyTracker.h"
#include "core/perf/PerfMark.h"
#include "core/playback/handoff/ExternalPlayerHandoff.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/playback/series/LiveEpisodeAdjacency.h"
#include "core/settings/SettingsService.h"
#include "core/storage/JsonFileKeyValueStore.h"
#include "core/storage/KeyValueStore.h"
#include "core/storage/ProfileStoreKey.h"
#include "core/storage/SecureStore.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/utils/UncaughtErrors.h"
#include "FirstPage.h"
#include "core/widgets/media/CardPreview.h"
#include "features/auth/controllers/ActiveProfileKeeper.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/KidsLockKeychain.h"
#include "features/auth/data/AppAccountRepository.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/auth/data/DemoProfileRepository.h"
#include "features/auth/data/RemoteAuthRepository.h"
#include "features/auth/widgets/SidebarAccountCard.h"
#include "features/details/actions/DetailDownloads.h"
#include "features/details/controllers/CardDownloadAction.h"
#include "features/details/data/AppDetailRepository.h"
#include "features/details/data/DeepLinkPrefetch.h"
#include "features/details/data/EpisodeAdjacencyClient.h"
#include "features/details/data/RemoteRelatedRepository.h"
#include "features/details/widgets/MediaPreviewSheet.h"
#include "features/devices/data/DeviceRepository.h"
#include "features/downloads/controllers/DownloadGate.h"
#include "features/explore/data/ExploreRepository.h"
#include "features/explore/data/SearchFacetsRepository.h"
#include "features/explore/data/SearchResultsRepository.h"
#include "features/explore/data/SuggestRepository.h"
#include "features/home/data/AppHomeRepository.h"
#include "features/home/data/RemoteRecommendationsRepository.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/data/RemotePlaylistService.h"
#include "features/onboarding/data/OnboardingState.h"
#include "features/premium/data/CheckoutRepository.h"
#include "features/premium/data/SubscriptionRepository.h"
#include "l10n/AppLocalizations.h"
#include "MediaSessionStartup.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/transfer/FileDownloader.h"
#include "PlaybackServiceStartup.h"
#include "PlaybackStartup.h"
#include "PlaybackTelemetryStartup.h"
#include "StartupSlots.h"
#include "TelemetryStartup.h"

#include <QCoreApplication>
#include <QApplication>
#include <QPointer>
#include <malloc.h>

namespace zel {
namespace {

// What the shell is told about the downloads list. The list is read once the first page
// is on screen, and a page can make the store before that: a repair found by the time
// the shell shows goes into its first toast, one found later is told as the list arrives.
class DownloadsNoticeRelay final : public QObject {
public:
    // The boot made the store: its engine's later news goes to the shell.
    void attach(DownloadStore &store)
    {
        m_store = &store;
        DownloadEngine &engine = store.engine();
        connect(&engine, &DownloadEngine::recordsStayLocked, this, [this] { say(appLocalizations().downloadsLocked); });
        connect(&engine, &DownloadEngine::recordsRepairedInUse, this, [this, &engine] {
            say(appLocalizations().downloadsRecovered(engine.recoveredDownloads().value_or(0)));
        });
        connect(&store, &DownloadStore::restored, this, [this] {
            if (!m_shown)
                return; // the shell's first toast says it
            if (const auto repaired = repairNotice())
                say(*repaired);
        });
    }
    // The shell shows: what it says at once.
    std::optional<QString> shellShown()
    {
        m_shown = true;
        return m_store && m_store->isRestored() ? repairNotice() : std::nullopt;
    }
    void setTeller(std::function<void(const QString &)> tell) { m_tell = std::move(tell); }

private:
    std::optional<QString> repairNotice() const
    {
        const auto found = m_store ? m_store->engine().recoveredDownloads() : std::nullopt;
        if (!found)
            return std::nullopt;
        return appLocalizations().downloadsRecovered(*found);
    }
    void say(const QString &notice) const
    {
        if (m_tell)
            m_tell(notice);
    }

    QPointer<DownloadStore> m_store;
    bool m_shown = false;
    std::function<void(const QString &)> m_tell;
};

DownloadsNoticeRelay &downloadsNoticeRelay()
{
    return ProcessServices::get([] { return std::make_unique<DownloadsNoticeRelay>(); });
}

// The failure reporter listens before the store restores its transfers, so a transfer
// failing while it resumes is reported too.
void plugDownloads(StartupSlots &hooks)
{
    // Downloads resolve their files through the playback service's manifests.
    setAppPlaybackManifestSource(&playbackServiceManifestSource());
    // Card downloads of albums and shows fetch their members from the detail pages' data.
    setAppQuickDownloadSources(detailQuickDownloadSources());
    // Title pages and card previews download through the same gate and card action.
    setDetailDownloadPorts({.canDownload = [](QWidget *context, const MediaItem &item) -> QCoro::Task<bool> {
        co_return canDownload(context, item);
    }});
    setCardDownloadActions(
        [](QWidget *context, const MediaItem &item) { return cardDownloadAction(context, item); });
    setMediaPreviewOpener(showMediaPreview);
    hooks.startDownloadFailureReporter = [] {
        auto &notices = ProcessServices::get([] { return std::make_unique<DesktopNotifications>(); });
        appFileDownloader().setNoticeSink(
            [&notices](const QString &title, const QString &body) { notices.notify(title, body); });
        startAppDownloadFailureReporter();
    };
    hooks.afterFirstPage = afterFirstPage;
    hooks.bootDownloadStore = [](const QString &completeTitle, const QString &failedTitle) -> QCoro::Task<void> {
        DownloadStore &store = downloadStore();
        downloadsNoticeRelay().attach(store);
        // The shell's downloads badge counts what is still on its way.
        QObject::connect(&store, &DownloadStore::itemsChanged, &store, [](const QList<DownloadItem> &items) {
            appShellSources().activeDownloads.setValue(countActiveDownloads(items));
        });
        co_await store.boot(completeTitle, failedTitle, appSettings().maxConcurrentDownloads());
        // Reading a long list leaves much freed memory amid the heap, which the allocator
        // would keep for the life of the process: it goes back to the system now.
        malloc_trim(0);
        perfMark(QStringLiteral("downloads_listed"));
    };
    hooks.downloadsRepairNotice = [] { return downloadsNoticeRelay().shellShown(); };
    hooks.watchDownloadsNotices = [](std::function<void(const QString &)> tell) {
        downloadsNoticeRelay().setTeller(std::move(tell));
    };
    hooks.startDownloadAnalytics = [] {
        auto *reporter = new DownloadAnalyticsReporter(
            downloadStore().items(),
            [](QObject *receiver, DownloadAnalyticsReporter::ItemsListener listener) {
                QObject::connect(&downloadStore(), &DownloadStore::itemsChanged, receiver, std::move(listener));
            },
            [](const DownloadItem &item) {
                const DownloadFailureStage stage = downloadFailureStage(item);
                return downloadFailureErrorCode(item, stage).value_or(downloadFailureStageName(stage));
            },
            appAnalytics, &downloadStore());
        reporter->start();
    };
    hooks.runAutoDeleteSweep = []() -> QCoro::Task<void> {
        co_await runAutoDeleteSweep(downloadStore(), appSettings(), appClock().now());
    };
}

// Premium comes only from the session the service issued (or its stored copy, whose
// expiry is checked against now): players and downloads ask it, never a local flag.
void plugPremiumAndOnboarding(StartupSlots &hooks)
{
    hooks.initAppDeviceRepository = initAppDeviceRepository;
    hooks.initAppSubscriptionRepository = initAppSubscriptionRepository;
    hooks.initAppCheckoutRepository = initAppCheckoutRepository;
    hooks.wirePremiumCheck = [] {
        wirePremiumCheck([] {
            const std::optional<Session> &session = appAuthRepository().currentSession();
            return session && session->premiumActive();
        });
    };
    hooks.loadOnboardingState = loadOnboardingState;
}

}

// What analytics may know of the viewer: the session's tier and the active profile's
// kind, never more.
AnalyticsIdentityFacts currentIdentityFacts()
{
    AnalyticsIdentityFacts facts;
    facts.languageCode = appSettings().languageCode();
    if (const std::optional<Session> &session = appAuthRepository().currentSession())
        facts.session = AnalyticsIdentityFacts::Session{session->userId, session->onTrial, session->premiumActive()};
    if (const std::optional<Profile> profile = appActiveProfileCache().profile())
        facts.profile = AnalyticsIdentityFacts::Profile{profile->isKids, profile->maturityLevel};
    return facts;
}

// The service can refuse the stored session from the first request of a start on, long
// before the shell is built: the shell is told through a flag it reads when it is.
// A change of the settings that could not be saved is told where the user made it.
void tellUnsavedChanges()
{
    whenAppPreferencesWriteFails(QCoreApplication::instance(), [] { appShellSources().saveFailureUntold.setValue(true); });
}

void reportEndedSessions()
{
    auto *remote = qobject_cast<RemoteAuthRepository *>(&appAuthRepository());
    if (!remote)
        return;
    QObject::connect(remote, &RemoteAuthRepository::sessionRefused, remote,
                     [] { appShellSources().sessionEndUntold.setValue(true); });
    if (remote->sessionWasRefused())
        appShellSources().sessionEndUntold.setValue(true);
}

// The per-profile stores are the signed-in account's from their first read on; those
// an older version kept for everybody become the account signed in now.
void keepProfileStoresWithTheAccount()
{
    const auto account = [] {
        const std::optional<Session> &session = appAuthRepository().currentSession();
        return session ? session->userId : QString();
    };
    setProfileStoreAccount(account);
    carryProfileStoresOverToAccount(appPreferences(), account());
    // The stores read at each use follow by themselves; the playlists held in memory
    // are read again.
    QObject::connect(&appAuthRepository(), &AuthRepository::authState, &demoPlaylistService(),
                     [] { demoPlaylistService().reload(); });
}

void plugAccounts(StartupSlots &hooks)
{
    hooks.initAppAuthRepository = []() -> QCoro::Task<void> {
        co_await initAppAuthRepository();
        keepProfileStoresWithTheAccount();
        // The kids lock comes back with the session, before any profile is adopted.
        co_await restoreKidsLockFromKeychain(appSecureStore(), appPreferences(), appAuthRepository());
        keepKidsLockInKeychain(appSecureStore(), appPreferences(), appAuthRepository());
        reportEndedSessions();
        tellUnsavedChanges();
    };
    hooks.hasSession = [] { return appAuthRepository().currentSession().has_value(); };
    hooks.initAppProfileRepository = []() -> QCoro::Task<void> {
        initAppProfileRepository();
        co_return;
    };
    hooks.keepActiveProfilePerAccount = [] { keepActiveProfilePerAccount(appPreferences(), appAuthRepository()); };
    hooks.initAppAccountRepository = initAppAccountRepository;
    hooks.hydrateActiveProfileCache = [](KeyValueStore &preferences) { appActiveProfileCache().hydrate(preferences); };
    hooks.refreshActiveProfileCache = [] { return appActiveProfileCache().refresh(); };
    hooks.refreshOnIdentityChange = [] {
        refreshOnIdentityChange(appActiveProfileCache(), appAuthRepository(), syncAnalyticsIdentity);
    };
    hooks.listenToAuthEvents = [] {
        setAnalyticsIdentityFactsSource(currentIdentityFacts);
        QObject::connect(&appAuthRepository(), &AuthRepository::authState, &appAuthRepository(),
                         [] { syncAnalyticsIdentity(); });
    };
    // Another viewer: their maturity rules, then what analytics may know of them.
    hooks.onActiveProfileChanged = [] {
        startReportingFailure(appActiveProfileCache().refresh(), QStringLiteral("maturity refresh"));
        syncAnalyticsIdentity();
    };
    appShellSources().signOut = [] { return demoAuthController().logout(false); };
    appShellSources().hasPremium = [] {
        const std::optional<Session> session = appAuthRepository().currentSession();
        return session && session->premiumActive();
    };
    appShellSources().accountArea = [](bool showLabels) -> QWidget * { return new SidebarAccountCard(showLabels); };
    hooks.revalidateActiveProfileCache = [] {
        startReportingFailure(appActiveProfileCache().revalidate(), QStringLiteral("maturity revalidation"));
    };
    // The player asks the active profile too: synchronously before a load, and for the
    // full verdict before an episode follows another.
    hooks.wireMaturityCheck = [] {
        wireMaturityCheck([](const MediaItem &item) { return appActiveProfileCache().isBlocked(item); });
        wireProfileVerdict(resolveProfileGateVerdict);
    };
}

void plugTelemetryIntoStartup(StartupSlots &hooks)
{
    hooks.markLaunch = [] { appReadyTracker().markLaunch(); };
    hooks.markSplashEnd = [] {
        appReadyTracker().markSplashEnd();
        markSplashEnded();
    };
    hooks.wirePlaybackStartedLogger = logPlaybackStartsToAnalytics;
    hooks.wirePlaybackStartLogger = keepMediaKindCrashKey;
    hooks.watchPlaybackPhase = keepPlaybackPhaseCrashKey;
    hooks.initAnalytics = startAnalytics;
    hooks.initCrashReporter = [](bool optIn) -> QCoro::Task<void> {
        startCrashReporter(optIn);
        co_return;
    };
    hooks.setAnalyticsOptIn = setAnalyticsOptIn;
    hooks.setCrashReporterOptIn = setCrashReporterOptIn;
    hooks.forgetAnalyticsIdentityMemo = forgetAnalyticsIdentity;
    hooks.syncAnalyticsIdentity = syncAnalyticsIdentity;
    hooks.startPushAfterLogin = startPushRegistration;
    hooks.attachScreenTracker = [] { appScreenTracker().attach(appRouter()); };
    hooks.watchReadyLocation = [] {
        Router &router = appRouter();
        appReadyTracker().watchLocation(router, [&router] { return router.location(); });
    };
}

// The process player as the play funnel sees it.
class ControllerPhaseSource final : public PlaybackPhaseSource {
public:
    PlaybackPhase playbackPhase() const override { return demoPlayback().phase(); }
    void listen(QObject *context, std::function<void()> listener) override
    {
        QObject::connect(&demoPlayback(), &PlaybackController::changed, context, std::move(listener));
    }
};

// The player exists once the wiring restores the queue; quitting saves its position.
void plugPlayback(StartupSlots &hooks)
{
    preparePlayback();
    plugPlaybackService(hooks);
    // The player's own messages (a stalled stream, a failed load) in the language shown.
    hooks.wirePlaybackLocalizations = [] {
        wirePlaybackLocalizations([]() -> const AppLocalizations & { return appLocalizations(); });
    };
    hooks.attachPlayFunnel = [] {
        auto &phases = ProcessServices::get([] { return std::make_unique<ControllerPhaseSource>(); });
        auto *funnel = new PlayFunnelReporter(phases, appAnalytics, &demoPlayback());
        funnel->attach();
    };
    hooks.restorePlayback = [&hooks](KeyValueStore &preferences) -> QCoro::Task<void> {
        startPlayback(preferences);
        try {
            // Downloaded items play from their files and are swept once played.
            attachDownloadsToPlayback(demoPlayback());
            // The shell's mini player and player layer show what it plays.
            plugPlayerIntoShell(appShellSources());
        } catch (const std::exception &) {
            // The player did not start; startPlayback reported it.
        }
        // Only a player that exists has anything to save.
        hooks.flushForAppDetach = [] { demoPlayback().flushForAppDetach(); };
        co_return;
    };
    hooks.initMediaSession = []() -> QCoro::Task<void> {
        startMediaSession();
        co_return;
    };
    // A hand-off that finds no VLC says so in the window the user is looking at.
    externalPlayerHandoff().vlcDispatcher().setNotice([](const QString &text) {
        if (QWidget *window = QApplication::activeWindow())
            appToastPresenter()(window, text, std::chrono::seconds(4));
    });
}

// The service's watch list, likes and playlists.
void plugLibrary(StartupSlots &hooks)
{
    hooks.initAppWatchlistRepository = initAppWatchlistRepository;
    hooks.initAppFavoritesRepository = initAppFavoritesRepository;
    hooks.initAppPlaylistRepository = initAppPlaylistRepository;
}

// The online flag and the network type follow the machine's network from now on.
void plugConnectivity(StartupSlots &hooks)
{
    hooks.attachConnectivity = [] {
        demoConnectivity().attach();
        networkTypeSignal().attach();
    };
}

// Sample mode: the built-in repositories stay installed, so every slot that would put
// the service's one in their place, probe the network or send telemetry stays empty.
void unplugService(StartupSlots &hooks)
{
    for (StartupSlots::Step *install :
         {&hooks.initAppAuthRepository, &hooks.initAppProfileRepository, &hooks.initAppAccountRepository,
          &hooks.initAppHomeRepository, &hooks.initAppExploreRepository, &hooks.initAppSuggestRepository,
          &hooks.initAppSearchResultsRepository, &hooks.initAppSearchFacetsRepository, &hooks.initAppDetailRepository,
          &hooks.initAppRecommendationsRepository, &hooks.initAppRelatedRepository, &hooks.initAppWatchlistRepository,
          &hooks.initAppFavoritesRepository, &hooks.initAppPlaylistRepository, &hooks.initAppPlaybackRepository,
          &hooks.initAppDeviceRepository, &hooks.initAppSubscriptionRepository, &hooks.initAppCheckoutRepository})
        *install = nullptr;
    hooks.startPushAfterLogin = nullptr;
    hooks.initAnalytics = nullptr;
    hooks.initCrashReporter = nullptr;
    hooks.attachConnectivity = nullptr;
    // The sample series hold every sample episode: none is looked up.
    wireEpisodeSeriesFetch(nullptr);
}

// A step that only installs a repository.
template<void (*Install)()>
QCoro::Task<void> repositoryInstallStep()
{
    Install();
    co_return;
}

// The service's home, search and explore repositories replace the built-in ones.
void plugHomeAndSearch(StartupSlots &hooks)
{
    hooks.initAppHomeRepository = repositoryInstallStep<initAppHomeRepository>;
    hooks.prefetchHomeFeed = prefetchHomeFeed;
    hooks.initAppExploreRepository = repositoryInstallStep<initAppExploreRepository>;
    hooks.initAppSuggestRepository = repositoryInstallStep<initAppSuggestRepository>;
    hooks.initAppSearchResultsRepository = repositoryInstallStep<initAppSearchResultsRepository>;
    hooks.initAppSearchFacetsRepository = repositoryInstallStep<initAppSearchFacetsRepository>;
    hooks.initAppRecommendationsRepository = repositoryInstallStep<initAppRecommendationsRepository>;
}

// The service's detail pages and related items; a link to a title starts its request
// before the first page is built.
void plugDetails(StartupSlots &hooks)
{
    hooks.initAppDetailRepository = repositoryInstallStep<initAppDetailRepository>;
    hooks.initAppRelatedRepository = repositoryInstallStep<initAppRelatedRepository>;
    hooks.prefetchInitialDetail = [](const QString &initialLocation) {
        const std::optional<QUrl> link = initialLocation.isEmpty() ? std::nullopt : std::optional(QUrl(initialLocation));
        prefetchInitialDetail(link, appDetailRepository());
    };
    hooks.attachRelatedQueue = attachRelatedQueue;
    connectPlayerDeepLinksToDetails();
    // An episode the player starts outside its series page finds its series here.
    wireEpisodeSeriesFetch(EpisodeAdjacencyClient::seriesForEpisode);
}

void plugServicesIntoStartup(StartupSlots &hooks, CatalogueMode mode)
{
    plugDetails(hooks);
    plugTelemetryIntoStartup(hooks);
    plugAccounts(hooks);
    plugLibrary(hooks);
    plugPlayback(hooks);
    plugDownloads(hooks);
    plugHomeAndSearch(hooks);
    plugPremiumAndOnboarding(hooks);
    plugConnectivity(hooks);
    if (mode == CatalogueMode::sample) {
        unplugService(hooks);
        // The sample account, its trial and its profiles hold no secret: they stay until
        // sign-out.
        hooks.initAppAuthRepository = []() -> QCoro::Task<void> {
            demoAuthRepository().keepSessionIn(appPreferences());
            demoProfileRepository().keepProfilesIn(appPreferences());
            keepProfileStoresWithTheAccount();
            co_return;
        };
    }
}

}

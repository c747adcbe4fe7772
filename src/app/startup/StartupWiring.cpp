#include "StartupWiring.h"

#include "app/routing/AppRouter.h"
#include "base/Clock.h"
#include "base/PendingWaits.h"
#include "base/ProcessServices.h"
#include "core/cache/AppCache.h"
#include "core/cache/PersistentCacheStore.h"
#include "core/data/ActiveProfile.h"
#include "core/navigation/HistoryService.h"
#include "core/settings/SettingsService.h"
#include "core/storage/KeyValueStore.h"
#include "core/utils/SharedResult.h"
#include "core/utils/UncaughtErrors.h"
#include "features/home/data/AppHomeRepository.h"
#include "features/library/data/PlaylistService.h"
#include "l10n/AppLocalizations.h"
#include "StartupSlots.h"

#include <QDebug>
#include <QUrl>
#include <memory>

namespace zel {
namespace {

// What the steps create and their listeners share for the life of the process.
struct WiringContext {
    KeyValueStore *preferences = nullptr;
    std::optional<SharedResult<bool>> maturityRefresh;
    bool lastOptIn = true;
};
using WiringContextPtr = std::shared_ptr<WiringContext>;

QCoro::Task<void> runSlot(const StartupSlots::Step &step)
{
    if (!step)
        co_return;
    QCoro::Task<void> task = step();
    co_await std::move(task);
}

void callSlot(const StartupSlots::Call &call)
{
    if (call)
        call();
}

// Completes when the refresh has finished or the cap has passed, whichever is first;
// the refresh's own failure is ignored.
QCoro::Task<void> awaitAtMost(SharedResult<bool> refresh, std::chrono::milliseconds cap)
{
    if (refresh.isFinished())
        co_return;
    ChangeNotifier relay;
    const std::unique_ptr<ClockTimer> timer = appClock().createTimer();
    QObject::connect(timer.get(), &ClockTimer::timeout, &relay, &ChangeNotifier::changed);
    const std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    refresh.whenFinished([alive, &relay] {
        if (*alive)
            emit relay.changed();
    });
    timer->start(cap);
    co_await untilSignal(&relay, &ChangeNotifier::changed);
    *alive = false;
}

using Context = WiringContextPtr;

QCoro::Task<void> stepAuth(StartupSlots &hooks, Context)
{
    co_await runSlot(hooks.initAppAuthRepository);
    if (hooks.hasSession && hooks.hasSession())
        callSlot(hooks.startPushAfterLogin);
}

QCoro::Task<void> stepProfiles(StartupSlots &hooks, Context)
{
    co_await runSlot(hooks.initAppProfileRepository);
    co_await runSlot(hooks.initAppAccountRepository);
    callSlot(hooks.keepActiveProfilePerAccount);
}

QCoro::Task<void> stepHome(StartupSlots &hooks, Context)
{
    co_await runSlot(hooks.initAppHomeRepository);
    if (isHomeLocation(QUrl(appRouter().location())))
        callSlot(hooks.prefetchHomeFeed);
}

QCoro::Task<void> stepCatalogue(StartupSlots &hooks, Context)
{
    co_await runSlot(hooks.initAppExploreRepository);
    co_await runSlot(hooks.initAppSuggestRepository);
    co_await runSlot(hooks.initAppSearchResultsRepository);
    co_await runSlot(hooks.initAppSearchFacetsRepository);
    co_await runSlot(hooks.initAppDetailRepository);
}

QCoro::Task<void> stepDetailPrefetch(StartupSlots &hooks, Context)
{
    if (hooks.prefetchInitialDetail)
        hooks.prefetchInitialDetail(appRouter().location());
    co_return;
}

QCoro::Task<void> stepLibrary(StartupSlots &hooks, Context)
{
    co_await runSlot(hooks.initAppRecommendationsRepository);
    co_await runSlot(hooks.initAppRelatedRepository);
    co_await runSlot(hooks.initAppWatchlistRepository);
    co_await runSlot(hooks.initAppFavoritesRepository);
    co_await runSlot(hooks.initAppPlaylistRepository);
    co_await runSlot(hooks.initAppPlaybackRepository);
}

QCoro::Task<void> stepAccount(StartupSlots &hooks, Context)
{
    co_await runSlot(hooks.initAppDeviceRepository);
    co_await runSlot(hooks.initAppSubscriptionRepository);
    co_await runSlot(hooks.initAppCheckoutRepository);
}

QCoro::Task<void> stepPreferences(StartupSlots &, Context context)
{
    context->preferences = &appPreferences();
    co_return;
}

QCoro::Task<void> stepMaturityCache(StartupSlots &hooks, Context context)
{
    if (hooks.hydrateActiveProfileCache)
        hooks.hydrateActiveProfileCache(*context->preferences);
    if (!hooks.refreshActiveProfileCache)
        co_return;
    StartupSlots::Step refresh = hooks.refreshActiveProfileCache;
    context->maturityRefresh = SharedResult<bool>::launch([refresh]() -> QCoro::Task<bool> {
        try {
            QCoro::Task<void> task = refresh();
            co_await std::move(task);
        } catch (...) {
            // The cache keeps what it had; start-up goes on.
        }
        co_return true;
    });
}

QCoro::Task<void> stepOnboarding(StartupSlots &hooks, Context context)
{
    if (hooks.loadOnboardingState)
        hooks.loadOnboardingState(*context->preferences);
    co_return;
}

QCoro::Task<void> stepOptInRead(StartupSlots &, Context context)
{
    // This platform's diagnostics-consent hook passes the value unchanged.
    context->lastOptIn = SettingsService::readAnalyticsOptIn(*context->preferences);
    co_return;
}

QCoro::Task<void> stepAnalytics(StartupSlots &hooks, Context context)
{
    if (!hooks.initAnalytics)
        co_return;
    QCoro::Task<void> analytics = hooks.initAnalytics(context->lastOptIn);
    co_await std::move(analytics);
}

QCoro::Task<void> stepCrashReporter(StartupSlots &hooks, Context context)
{
    if (!hooks.initCrashReporter)
        co_return;
    QCoro::Task<void> crash = hooks.initCrashReporter(context->lastOptIn);
    co_await std::move(crash);
}

QCoro::Task<void> stepStoredLanguage(StartupSlots &, Context)
{
    // Requests carry the interface's language from the first one on (the home feed is
    // asked for long before the settings come whole): an English user's first home
    // must not come worded in the default language.
    appSettings().adoptStoredLanguage(appPreferences());
    co_return;
}

QCoro::Task<void> stepSettings(StartupSlots &, Context context)
{
    QCoro::Task<void> hydrate = appSettings().hydrate(*context->preferences);
    co_await std::move(hydrate);
}

QCoro::Task<void> stepOptInListener(StartupSlots &hooks, Context context)
{
    context->lastOptIn = appSettings().analyticsOptIn();
    SettingsService &settings = appSettings();
    QObject::connect(&settings, &ChangeNotifier::changed, &settings, [&hooks, &settings, context] {
        const bool optIn = settings.analyticsOptIn();
        if (hooks.setAnalyticsOptIn)
            hooks.setAnalyticsOptIn(optIn);
        if (hooks.setCrashReporterOptIn)
            hooks.setCrashReporterOptIn(optIn);
        if (optIn && !context->lastOptIn)
            callSlot(hooks.forgetAnalyticsIdentityMemo);
        context->lastOptIn = optIn;
        callSlot(hooks.syncAnalyticsIdentity);
    });
    co_return;
}

QCoro::Task<void> stepPlayback(StartupSlots &hooks, Context context)
{
    callSlot(hooks.wirePremiumCheck);
    // The maturity check answers from a fresh cache when the refresh is quick enough.
    if (context->maturityRefresh) {
        QCoro::Task<void> wait = awaitAtMost(*context->maturityRefresh, StartupWiringTokens::maturityRefreshCap);
        co_await std::move(wait);
    }
    callSlot(hooks.wireMaturityCheck);
    // The analytics identity is made on its first sync; app_ready and the route key are
    // attached with the services they report to (analytics and the crash reporter).
    callSlot(hooks.wirePlaybackStartedLogger);
    callSlot(hooks.wirePlaybackLocalizations);
    callSlot(hooks.attachPlayFunnel);
    callSlot(hooks.wirePlaybackStartLogger);
    callSlot(hooks.watchPlaybackPhase);
    if (hooks.restorePlayback) {
        QCoro::Task<void> restore = hooks.restorePlayback(*context->preferences);
        co_await std::move(restore);
    }
    callSlot(hooks.attachRelatedQueue);
}

QCoro::Task<void> stepListeners(StartupSlots &hooks, Context)
{
    // Another viewer sees another home feed, history and maturity.
    QObject::connect(&activeProfileId(), &ChangeNotifier::changed, &activeProfileId(), [&hooks] {
        appCache().onProfileSwitch();
        callSlot(hooks.onActiveProfileChanged);
    });
    // Content comes worded in the language the app asked for: after a switch it is asked
    // for again.
    QObject::connect(&appSettings(), &SettingsService::languageChanged, &appSettings(),
                     [] { appCache().onLanguageSwitch(); });
    callSlot(hooks.refreshOnIdentityChange);
    callSlot(hooks.listenToAuthEvents);
    co_return;
}

QCoro::Task<void> stepPlaylists(StartupSlots &, Context context)
{
    demoPlaylistService().hydrate(*context->preferences, activeProfileId().value());
    co_return;
}

QCoro::Task<void> stepIdentitySync(StartupSlots &hooks, Context)
{
    callSlot(hooks.syncAnalyticsIdentity);
    co_return;
}

// The downloads list is read once the first page is on screen, so that neither the first
// frame nor Home waits for a long list; the sweep of watched downloads reads that list,
// so it follows.
QCoro::Task<void> bootDownloads(StartupSlots &hooks, QString completeTitle, QString failedTitle)
{
    co_await runSlot(hooks.afterFirstPage);
    callSlot(hooks.startDownloadFailureReporter);
    if (hooks.bootDownloadStore) {
        QCoro::Task<void> boot = hooks.bootDownloadStore(completeTitle, failedTitle);
        co_await std::move(boot);
    }
    callSlot(hooks.startDownloadAnalytics);
    try {
        co_await runSlot(hooks.runAutoDeleteSweep);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("boot auto-delete sweep failed: ") + currentExceptionText();
    }
}

QCoro::Task<void> stepDownloads(StartupSlots &hooks, Context)
{
    // The notification titles follow the language setting.
    const AppLocalizations &texts = appLocalizationsFor(appSettings().languageCode());
    startReportingFailure(bootDownloads(hooks, texts.downloadNoticeCompletedTitle, texts.downloadNoticeFailedTitle),
                          QStringLiteral("downloads start"));
    co_return;
}

QCoro::Task<void> stepMediaSession(StartupSlots &hooks, Context)
{
    try {
        co_await runSlot(hooks.initMediaSession);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("media session initialisation failed, continuing without it: ")
                                    + currentExceptionText();
    }
}

QCoro::Task<void> stepNavigationObservers(StartupSlots &hooks, Context)
{
    appHistory().attach(appRouter());
    callSlot(hooks.attachScreenTracker);
    callSlot(hooks.watchReadyLocation);
    co_return;
}

QCoro::Task<void> stepConnectivity(StartupSlots &hooks, Context)
{
    callSlot(hooks.attachConnectivity);
    co_return;
}

QCoro::Task<void> stepPersistentCaches(StartupSlots &, Context context)
{
    // Cached pages survive a restart: restore what was saved, then save what comes.
    // The save listeners hold only the preferences store, so the store object may go.
    PersistentCacheStore persistentCache(*context->preferences, appCache(), [] { return appSettings().languageCode(); });
    persistentCache.hydrate();
    persistentCache.attach();
    co_return;
}

using StepBody = QCoro::Task<void> (*)(StartupSlots &, Context);

}

std::vector<StartupStep> startupSteps(StartupSlots &hooks)
{
    // The widget kit, the locale data and the window's back keys need no step here: the
    // kit paints itself, QLocale carries its own data, and the back keys belong to the
    // app from the first frame; the tag manager does nothing on this platform. The stored
    // language alone is read first, before anything is asked of the service. Settings
    // and the opt-in listener come right after the telemetry services, so an opt-out
    // reaches them even when a later step fails.
    const struct {
        const char *name = nullptr;
        StepBody body;
    } table[] = {
        {"stored interface language", stepStoredLanguage},
        {"session", stepAuth},
        {"profiles and account", stepProfiles},
        {"home", stepHome},
        {"catalogue repositories", stepCatalogue},
        {"initial detail prefetch", stepDetailPrefetch},
        {"library and playback repositories", stepLibrary},
        {"account service repositories", stepAccount},
        {"preferences store", stepPreferences},
        {"active profile maturity cache", stepMaturityCache},
        {"onboarding state", stepOnboarding},
        {"analytics opt-in", stepOptInRead},
        {"analytics service", stepAnalytics},
        {"crash reporter", stepCrashReporter},
        {"settings", stepSettings},
        {"analytics opt-in listener", stepOptInListener},
        {"playback wiring", stepPlayback},
        {"profile and identity listeners", stepListeners},
        {"playlists", stepPlaylists},
        {"analytics identity", stepIdentitySync},
        {"downloads and their auto-delete sweep", stepDownloads},
        {"media session", stepMediaSession},
        {"navigation observers", stepNavigationObservers},
        {"connectivity", stepConnectivity},
        {"persistent caches", stepPersistentCaches},
    };
    const Context context = std::make_shared<WiringContext>();
    std::vector<StartupStep> steps;
    for (const auto &row : table) {
        StepBody body = row.body;
        steps.push_back({QString::fromLatin1(row.name), [body, &hooks, context] { return body(hooks, context); }});
    }
    return steps;
}

QCoro::Task<void> runStartupSteps(std::vector<StartupStep> steps)
{
    for (const StartupStep &step : steps) {
        QCoro::Task<void> task = step.run();
        co_await std::move(task);
    }
}

QCoro::Task<void> guardedBootstrap(StartupSlots &hooks)
{
    try {
        QCoro::Task<void> wiring = runStartupSteps(startupSteps(hooks));
        co_await std::move(wiring);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("bootstrap failed, continuing logged-out: ") + currentExceptionText();
    }
}

QCoro::Task<void> guardedBootstrap() { return guardedBootstrap(appStartupSlots()); }

StartupSlots &appStartupSlots()
{
    return ProcessServices::get([] { return std::make_unique<StartupSlots>(); });
}

}

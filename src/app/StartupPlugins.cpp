/*
 * Fills the start-up slots with functions that reach the process-wide services. Plugging only
 * stores these functions; a service is looked up when its slot is called, so the start-up sequence
 * decides when each one comes to life. Slots that take the same arguments as a telemetry function
 * hold that function directly, the others a small lambda.
 */
#include "StartupPlugins.h"

#include "AppRouter.h"
#include "StartupSlots.h"
#include "TelemetryStartup.h"
#include "core/analytics/AnalyticsScreenTracker.h"
#include "core/perf/AppReadyTracker.h"
#include "core/downloads/DownloadFailureReporter.h"
#include "core/downloads/DownloadStore.h"
#include "core/downloads/StorageEviction.h"
#include "core/settings/SettingsService.h"
#include "core/utils/Clock.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/transfer/FileDownloader.h"

namespace zel {
namespace {

// The failure reporter listens before the store restores its transfers, so a transfer
// failing while it resumes is reported too.
void plugDownloads(StartupSlots &hooks)
{
    hooks.startDownloadFailureReporter = [] {
        // Static because the sink below keeps using it after this slot has returned; it is created
        // when the slot first runs, not while plugging.
        static DesktopNotifications notices;
        appFileDownloader().setNoticeSink(
            [](const QString &title, const QString &body) { notices.notify(title, body); });
        startAppDownloadFailureReporter();
    };
    // The titles are passed on by reference, so the caller should keep both strings alive until
    // the task ends. The limit on concurrent downloads is read once, at the time of the call.
    hooks.bootDownloadStore = [](const QString &completeTitle, const QString &failedTitle) -> QCoro::Task<void> {
        co_await downloadStore().boot(completeTitle, failedTitle, appSettings().maxConcurrentDownloads());
    };
    hooks.runAutoDeleteSweep = []() -> QCoro::Task<void> {
        co_await runAutoDeleteSweep(downloadStore(), appSettings(), appClock().now());
    };
}

}

void plugTelemetryIntoStartup(StartupSlots &hooks)
{
    hooks.markLaunch = [] { appReadyTracker().markLaunch(); };
    hooks.markSplashEnd = [] { appReadyTracker().markSplashEnd(); };
    hooks.initAnalytics = startAnalytics;
    // Starting the reporter is an ordinary call; the coroutine is there only to give the slot the
    // task it must return.
    hooks.initCrashReporter = [](bool optIn) -> QCoro::Task<void> {
        startCrashReporter(optIn);
        co_return;
    };
    hooks.setAnalyticsOptIn = setAnalyticsOptIn;
    hooks.setCrashReporterOptIn = setCrashReporterOptIn;
    hooks.forgetAnalyticsIdentityMemo = forgetAnalyticsIdentity;
    hooks.syncAnalyticsIdentity = syncAnalyticsIdentity;
    hooks.attachScreenTracker = [] { appScreenTracker().attach(appRouter()); };
    // The tracker gets a function and not a location, so it can read the current one whenever it
    // calls. The router is held by reference and has to outlive that use.
    hooks.watchReadyLocation = [] {
        Router &router = appRouter();
        appReadyTracker().watchLocation(router, [&router] { return router.location(); });
    };
}

void plugServicesIntoStartup(StartupSlots &hooks)
{
    plugTelemetryIntoStartup(hooks);
    plugDownloads(hooks);
}

}

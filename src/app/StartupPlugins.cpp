#include "StartupPlugins.h"

#include "StartupSlots.h"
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
        static DesktopNotifications notices;
        appFileDownloader().setNoticeSink(
            [](const QString &title, const QString &body) { notices.notify(title, body); });
        startAppDownloadFailureReporter();
    };
    hooks.bootDownloadStore = [](const QString &completeTitle, const QString &failedTitle) -> QCoro::Task<void> {
        co_await downloadStore().boot(completeTitle, failedTitle, appSettings().maxConcurrentDownloads());
    };
    hooks.runAutoDeleteSweep = []() -> QCoro::Task<void> {
        co_await runAutoDeleteSweep(downloadStore(), appSettings(), appClock().now());
    };
}

}

void plugServicesIntoStartup(StartupSlots &hooks)
{
    plugDownloads(hooks);
}

}

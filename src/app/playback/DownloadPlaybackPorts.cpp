#include "DownloadPlaybackPorts.h"

#include "base/ProcessServices.h"
#include "core/downloads/DownloadStore.h"
#include "core/downloads/PlaybackManifestSource.h"
#include "core/playback/offline/OfflinePlayback.h"
#include "core/playback/PlaybackCompletionSweeper.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/warm/PrefetchRunner.h"
#include "core/settings/SettingsService.h"
#include "core/utils/UncaughtErrors.h"

#include <QDebug>

namespace zel {

namespace {

// The controller answers at once; the entitlement awaits its answer.
QCoro::Task<bool> offlinePremiumAnswer(bool premium) { co_return premium; }

QCoro::Task<void> refreshOfflineGraceWindow(std::unique_ptr<OfflinePlayback> offline)
{
    try {
        auto refreshing = offline->refreshGraceWindowIfOnline();
        co_await std::move(refreshing);
    } catch (const std::exception &error) {
        qDebug().noquote() << "offline grace-window refresh failed:" << error.what();
    }
}

DownloadStore &processDownloadStore() { return downloadStore(); }

}

DownloadPlaybackPorts::DownloadPlaybackPorts(std::function<DownloadStore &()> store, const SettingsService &settings,
                                             std::function<bool()> premiumCheck)
    : m_store(std::move(store)), m_settings(settings), m_premiumCheck(std::move(premiumCheck))
{
}

std::unique_ptr<OfflinePlayback> DownloadPlaybackPorts::offlinePlayback()
{
    auto premiumCheck = [check = m_premiumCheck] { return offlinePremiumAnswer(check()); };
    return createOfflinePlayback(m_settings.offlineGraceDays(), premiumCheck, [this] { return m_store().items(); });
}

QCoro::Task<OfflinePlaybackDecision> DownloadPlaybackPorts::offlineDecision(MediaItem item)
{
    const std::unique_ptr<OfflinePlayback> offline = offlinePlayback();
    auto deciding = offline->resolve(std::move(item));
    co_return co_await std::move(deciding);
}

void DownloadPlaybackPorts::refreshGraceWindow()
{
    startReportingFailure(refreshOfflineGraceWindow(offlinePlayback()), QStringLiteral("offline grace-window refresh"));
}

void attachDownloadsToPlayback(PlaybackController &controller)
{
    auto &ports = ProcessServices::get([&controller] {
        return std::make_unique<DownloadPlaybackPorts>(processDownloadStore, appSettings(),
                                                       [&controller] { return controller.isPremiumUnlocked(); });
    });
    auto &prefetch = ProcessServices::get([] {
        return std::make_unique<PrefetchRunner>(
            PrefetchRunner::Setup{processDownloadStore, &appSettings(), appPlaybackManifestSource, prefetchOnWifi});
    });
    auto &sweeper = ProcessServices::get([&prefetch] {
        return std::make_unique<PlaybackCompletionSweeper>([&prefetch]() -> PrefetchRunner & { return prefetch; },
                                                           processDownloadStore, appSettings());
    });
    QObject::connect(&controller, &PlaybackController::playbackStarted, &controller,
                     [&ports] { ports.refreshGraceWindow(); });
    QObject::connect(&controller, &PlaybackController::viewerSessionEnded, &controller,
                     [&prefetch] { prefetch.abandon(); });
    PlaybackControllerPorts plugged = controller.ports();
    plugged.offlineCopy = &ports;
    plugged.completion = &sweeper;
    controller.setPorts(plugged);
    // The ports go before the controller they are plugged into.
    ProcessServices::onTearDown([plugged = QPointer<PlaybackController>(&controller)] {
        if (!plugged)
            return;
        PlaybackControllerPorts unplugged = plugged->ports();
        unplugged.offlineCopy = nullptr;
        unplugged.completion = nullptr;
        plugged->setPorts(unplugged);
    });
}

}

/*
 * Decides whether a finished download may play offline, and plugs that decision and the follow-up
 * work after playback into the controller. A play asks offlineDecision, which may first confirm
 * the session and then resolves the item through a newly built OfflinePlayback. Signals from the
 * controller, the account repository and the connectivity status renew the grace window, stop
 * prefetching or change m_sessionFresh, the flag that says whether a session must be confirmed.
 * Teardown unplugs the ports again.
 */
#include "DownloadPlaybackPorts.h"

#include "base/ProcessServices.h"
#include "core/downloads/DownloadStore.h"
#include "core/downloads/PlaybackManifestSource.h"
#include "core/playback/offline/OfflinePlayback.h"
#include "core/playback/PlaybackCompletionSweeper.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/warm/PrefetchRunner.h"
#include "core/settings/SettingsService.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/utils/UncaughtErrors.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/auth/data/RemoteAuthRepository.h"

#include <QDebug>
#include <algorithm>

namespace zel {

namespace {

// The controller answers at once; the entitlement awaits its answer.
QCoro::Task<bool> offlinePremiumAnswer(bool premium) { co_return premium; }

QCoro::Task<void> refreshOfflineGraceWindow(std::unique_ptr<OfflinePlayback> offline)
{
    // The coroutine owns the OfflinePlayback through its parameter, so the object outlives the
    // wait although the caller has long returned. A standard exception is only logged, as nobody
    // waits for the result.
    try {
        auto refreshing = offline->refreshGraceWindowIfOnline();
        co_await std::move(refreshing);
    } catch (const std::exception &error) {
        qDebug().noquote() << "offline grace-window refresh failed:" << error.what();
    }
}

DownloadStore &processDownloadStore() { return downloadStore(); }

// A refresh of the signed-in session: the service answers with the account as it is
// now. Where it cannot be reached, the session in hand stays and decides.
QCoro::Task<void> confirmSessionWithService()
{
    auto *remote = qobject_cast<RemoteAuthRepository *>(&appAuthRepository());
    // An account repository of another type, or one with no session, has nothing to refresh.
    if (!remote || !remote->currentSession())
        co_return;
    auto refreshing = remote->refreshSession();
    co_await std::move(refreshing);
}

}

DownloadPlaybackPorts::DownloadPlaybackPorts(std::function<DownloadStore &()> store, const SettingsService &settings,
                                             DownloadViewer viewer)
    : m_store(std::move(store)), m_settings(settings), m_viewer(std::move(viewer))
{
}

std::unique_ptr<OfflinePlayback> DownloadPlaybackPorts::offlinePlayback()
{
    // The premium function is copied, while the list of items is read through this object when
    // asked for. The result must therefore not outlive the ports. Grace days and account id are
    // read now, so each new object has the current ones.
    auto premiumCheck = [check = m_viewer.premium] { return offlinePremiumAnswer(check()); };
    return createOfflinePlayback(m_settings.offlineGraceDays(), premiumCheck, [this] { return m_store().items(); },
                                 m_viewer.account());
}

bool DownloadPlaybackPorts::isPremiumDownload(const QString &mediaId) const
{
    const QList<DownloadItem> items = m_store().items();
    // An unfinished or free download does not count, so playing it causes no session request.
    return std::any_of(items.cbegin(), items.cend(), [&mediaId](const DownloadItem &download) {
        return download.mediaId == mediaId && download.isPremium && download.status == DownloadItemStatus::done;
    });
}

QCoro::Task<OfflinePlaybackDecision> DownloadPlaybackPorts::offlineDecision(MediaItem item)
{
    // The store is read last, only when the session is not fresh, can be confirmed and the device
    // is online. The flag is not set here but in sessionConfirmed, so without that call the next
    // play asks again.
    if (!m_sessionFresh && m_viewer.confirmSession && demoConnectivity().online() && isPremiumDownload(item.id())) {
        auto confirming = m_viewer.confirmSession();
        co_await std::move(confirming);
    }
    // Built after the confirmation, so that the account and the premium answer come from the
    // session as it is then.
    const std::unique_ptr<OfflinePlayback> offline = offlinePlayback();
    auto deciding = offline->resolve(std::move(item));
    co_return co_await std::move(deciding);
}

void DownloadPlaybackPorts::refreshGraceWindow()
{
    startReportingFailure(refreshOfflineGraceWindow(offlinePlayback()), QStringLiteral("offline grace-window refresh"));
}

void DownloadPlaybackPorts::sessionConfirmed()
{
    // Stays set until connectionLost clears it; in between, premium downloads are decided without
    // another session request.
    m_sessionFresh = true;
    refreshGraceWindow();
}

void attachDownloadsToPlayback(PlaybackController &controller)
{
    auto &ports = ProcessServices::get([&controller] {
        return std::make_unique<DownloadPlaybackPorts>(
            processDownloadStore, appSettings(),
            DownloadViewer{[&controller] { return controller.isPremiumUnlocked(); },
                           [] {
                               // Read at each call, so a change of account is seen; with no
                               // session the id is empty.
                               const std::optional<Session> &session = appAuthRepository().currentSession();
                               return session ? session->userId : QString();
                           },
                           confirmSessionWithService});
    });
    auto &prefetch = ProcessServices::get([] {
        return std::make_unique<PrefetchRunner>(
            PrefetchRunner::Setup{processDownloadStore, &appSettings(), appPlaybackManifestSource, prefetchOnWifi});
    });
    auto &sweeper = ProcessServices::get([&prefetch] {
        return std::make_unique<PlaybackCompletionSweeper>([&prefetch]() -> PrefetchRunner & { return prefetch; },
                                                           processDownloadStore, appSettings());
    });
    // The controller is the context object of these connections, so Qt drops them when it is
    // destroyed.
    QObject::connect(&controller, &PlaybackController::playbackStarted, &controller,
                     [&ports] { ports.refreshGraceWindow(); });
    QObject::connect(&controller, &PlaybackController::viewerSessionEnded, &controller,
                     [&prefetch] { prefetch.abandon(); });
    QObject::connect(&appAuthRepository(), &AuthRepository::sessionConfirmed, &controller,
                     [&ports] { ports.sessionConfirmed(); });
    QObject::connect(&demoConnectivity(), &ChangeNotifier::changed, &controller, [&ports] {
        // Only the loss is handled. When the connection returns the flag is still cleared, which
        // makes the next premium download confirm the session.
        if (!demoConnectivity().online())
            ports.connectionLost();
    });
    // The ports are set as a whole, so the current set is copied and only two members change.
    PlaybackControllerPorts plugged = controller.ports();
    plugged.offlineCopy = &ports;
    plugged.completion = &sweeper;
    controller.setPorts(plugged);
    // The ports go before the controller they are plugged into.
    ProcessServices::onTearDown([plugged = QPointer<PlaybackController>(&controller)] {
        // The pointer is null if the controller was destroyed first; then there is nothing to
        // unplug.
        if (!plugged)
            return;
        PlaybackControllerPorts unplugged = plugged->ports();
        unplugged.offlineCopy = nullptr;
        unplugged.completion = nullptr;
        plugged->setPorts(unplugged);
    });
}

}

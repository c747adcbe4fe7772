#include "PlaybackStartup.h"

#include "base/ProcessServices.h"

#include "app/playback/ServiceProbeReachability.h"
#include "app/playback/ViewerPlaybackGuard.h"
#include "app/shell/Toast.h"

#include "core/data/ActiveProfile.h"
#include "core/history/EpisodeLookup.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/playback/PlaybackHistoryWriter.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/playback/queue/QueueStore.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "core/playback/session/AudioFocusCoordinator.h"
#include "core/playback/warm/WarmWindowCoordinator.h"
#include "core/settings/SettingsService.h"
#include "platform/audiosession/AudioSession.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>

namespace zel {

void preparePlayback()
{
    setEpisodeLookup(&seriesEpisodeLookup());
    useRealPlaybackEngine();
}

void startPlayback(KeyValueStore &preferences)
{
    try {
        PlaybackController &playback = demoPlayback();
        endPlaybackWithItsViewer(playback, demoPlayerOverlay());
        // Lives as long as the player it serves, and is unplugged from it before it goes.
        auto *focus = &ProcessServices::get(
            [&playback] { return std::make_unique<AudioFocusCoordinator>(AudioFocusCoordinator::hooksFor(playback)); });
        focus->attach(appAudioSession());
        ProcessServices::onTearDown([player = QPointer<PlaybackController>(&playback)] {
            if (!player)
                return;
            PlaybackControllerPorts unplugged = player->ports();
            unplugged.audioFocus = nullptr;
            player->setPorts(unplugged);
        });
        // Progress and views go to the service and the viewing profile's history.
        auto *history = new PlaybackHistoryWriter(PlaybackHistoryWriter::hooksFor(playback), appPlaybackRepository, &playback);
        history->wire(preferences, activeProfileId().value());
        QObject::connect(&activeProfileId(), &ChangeNotifier::changed, history, [history, &preferences] {
            history->wire(preferences, activeProfileId().value());
        });
        PlaybackControllerPorts ports = playback.ports();
        ports.audioFocus = focus;
        ports.history = history;
        // Remote mode keeps the items around the current one ready to load, and tells a
        // stream that stopped for want of the network by asking the service.
        if (RemotePlaybackService *service = appPlaybackRepository()) {
            ports.warmWindow = new WarmWindowCoordinator(*service, appSettings(), WarmWindowCoordinator::hooksFor(playback), &playback);
            ports.reachability = new ServiceProbeReachability(&playback);
        }
        playback.setPorts(ports);
        // An episode the profile may not see ends the advance with the gate's notice.
        QObject::connect(&playback, &PlaybackController::profileGateRefused, &playback, [](const QString &notice) {
            if (QWidget *window = QApplication::activeWindow())
                appToastPresenter()(window, notice, std::chrono::seconds(4));
        });
        playback.restoreQueue(QueueStore(preferences), activeProfileId().value());
    } catch (const std::exception &error) {
        qCritical("the player could not start: %s", error.what());
    }
}

}

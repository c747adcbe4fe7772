// Engine supervision: the engine's signals, the dead-stream timer, engine errors into a
// recovery transition, and the coordinators with their hooks.
#include "PlaybackController.h"

#include "base/Clock.h"
#include "core/playback/engine/PlaybackEngine.h"
#include "core/playback/queue/QueuePersistenceCoordinator.h"
#include "core/playback/series/EpisodeAdvanceCoordinator.h"
#include "core/settings/SettingsService.h"
#include "core/sync/ConnectivityPort.h"
#include "core/sync/ConnectivityStatus.h"
#include "OfflineStallHold.h"
#include "PlaybackCommandQueue.h"
#include "PlaybackErrorCoordinator.h"
#include "PlayerRecoveryManager.h"
#include "SleepTimerController.h"

#include <QPointer>

namespace zel {
namespace {

// How long the picture may wait for data before the player asks whether the service is
// still there.
constexpr std::chrono::seconds kStallAskAfter{2};

}

void PlaybackController::createCoordinators()
{
    m_errors = std::make_unique<PlaybackErrorCoordinator>(
        *m_engine,
        PlaybackErrorCoordinator::Hooks{
            .isManifestBacked = [this] { return m_manifests && m_currentManifest; },
            .currentItemId = [this] { return std::optional(m_queue.current().id()); },
            .retryManifestBackedPlayback = [this] { return retryManifestBackedPlayback(); },
            .reloadCurrent = [this](GenerationToken stillWanted, Duration at) { return reloadForRetry(stillWanted, at); },
            .lastPosition = [this] { return position(); },
            .isPlaying = [this] { return m_isPlaying; },
            .setPlaying =
                [this](bool playing) {
                    m_isPlaying = playing;
                    if (!playing)
                        pauseEngine();
                },
            .notifyListeners = [this] { notify(); },
            .localizations = [this]() -> const AppLocalizations & { return texts(); },
            .swapOpening = [this] { return m_swapOpening; },
            .gaveUp = [this] { m_offlineHold->streamStopped(); },
            .heldOffline = [this] { return m_offlineHold->streamFailed(); },
        });
    createOfflineHold();

    m_recovery = std::make_unique<PlayerRecoveryManager>(PlayerRecoveryManager::Hooks{
        .intent = [this] { return m_intent; },
        .isPlaying = [this] { return m_isPlaying; },
        .position = [this] { return positionToPersist(); },
        .duration = [this] { return duration(); },
        .restorePending = [this] { return restorePendingForCurrent(); },
        .currentItem = [this] { return std::optional(m_queue.current()); },
        .entitlementLapsed = [this](const MediaItem &item) { return item.isPremium() && !m_premiumCheck(); },
        .resume = [this]() -> QCoro::Task<void> {
            toggle(false);
            co_return;
        },
        .reload = [this](const MediaItem &, Duration at) -> QCoro::Task<void> {
            co_await loadCatalogueAwareCurrent(m_recoveryToken, at);
        },
        .reloadPending = [this] { return m_errors->isReloading(); },
        .advance = [this] { return advanceQueueForRecovery(); },
        .repair =
            [this] {
                m_intent = PlaybackIntent::playing;
                notify();
                scheduleSave();
            },
        .holdResume = [this] { return m_pauseReason.has_value() || m_errors->message().has_value(); },
        .report = [](RecoveryOutcome, const std::optional<QString> &, bool) {},
    });

    m_sleepTimer = std::make_unique<SleepTimerController>(SleepTimerController::Hooks{
        .isPlaying = [this] { return m_isPlaying; },
        .toggle = [this] { toggle(true); },
        .notify = [this] { notify(); },
    });

    m_episodeAdvance = std::make_unique<EpisodeAdvanceCoordinator>(EpisodeAdvanceCoordinator::Hooks{
        .currentItem = [this] { return m_queue.current(); },
        .play = [this](const MediaItem &item) { return play(item); },
        .autoplayNext = [] { return appSettings().autoplayNext(); },
        .verdict = [](const MediaItem &episode) { return playbackDefaults().profileVerdict(episode); },
        .refused =
            [this](ProfileGateVerdict verdict) {
                emit profileGateRefused(verdict == ProfileGateVerdict::blocked ? texts().profileContentBlockedToast
                                                                               : texts().profileGateUnverifiedToast);
                notify();
            },
    });

    m_persistence = std::make_unique<QueuePersistenceCoordinator>(QueuePersistenceCoordinator::Hooks{
        .queue = [this]() -> const PlaybackQueue & { return m_queue; },
        .positionToPersist = [this] { return positionToPersist(); },
        .intent = [this] { return m_intent; },
    });
}

void PlaybackController::wireEngine()
{
    PlaybackEngine &engine = *m_engine;
    connect(&engine.positionListenable(), &ChangeNotifier::changed, this, &PlaybackController::onEnginePosition);
    // The engine's source belongs to the item loaded last: a load returns before the
    // source it opened can play.
    connect(&engine.playedListenable(), &ChangeNotifier::changed, this, [this] {
        if (m_engine->playedListenable().value() && m_loadedItemId)
            m_playedItemId = m_loadedItemId;
    });
    for (const ChangeNotifier *value : std::initializer_list<const ChangeNotifier *>{
             &engine.durationListenable(), &engine.bufferingListenable(), &engine.speedListenable(),
             &engine.volumeListenable()})
        connect(value, &ChangeNotifier::changed, this, &PlaybackController::notify);
    // The error coordinator hears an engine error first. When it reloads the item (a
    // retry, or the manifest resolved again) the recovery stays out of it: queued behind
    // that reload, it would find the fresh load still without a duration and load again.
    connect(&engine, &PlaybackEngine::errorStream, this, [this] {
        if (!m_swapOpening && !m_errors->isReloading())
            reconcile();
    });
    connect(&engine, &PlaybackEngine::completedStream, this, &PlaybackController::onEngineCompleted);
    connect(this, &PlaybackController::playbackStarted, this, [this](const MediaItem &item) {
        runDetached(locateStartedEpisode(item), "finding the series of an episode");
    });
    // What runs on every notification of the controller, in this order.
    connect(this, &ChangeNotifier::changed, this, [this] {
        checkDeadStreamProgress();
        m_positionMirror.setValue(position());
        superviseWatchers();
    });
}

void PlaybackController::onEnginePosition()
{
    m_positionMirror.setValue(position());
    checkDeadStreamProgress();
}

void PlaybackController::checkDeadStreamProgress()
{
    if (!m_isPlaying) {
        if (m_deadStreamTimer)
            m_deadStreamTimer->stop();
        m_lastProgressPosition.reset();
        return;
    }
    // Progress, or buffering starting or ending, opens a new window: a stream is dead
    // only after the whole window passed without data being awaited.
    const Duration at = position();
    const bool buffering = isBuffering();
    if (m_deadStreamTimer && m_deadStreamTimer->isActive() && m_lastProgressPosition == at
        && buffering == m_bufferingAtLastCheck)
        return;
    m_lastProgressPosition = at;
    m_bufferingAtLastCheck = buffering;
    if (!m_deadStreamTimer) {
        m_deadStreamTimer = appClock().createTimer();
        connect(m_deadStreamTimer.get(), &ClockTimer::timeout, this, &PlaybackController::onDeadStreamTimeout);
    }
    // Waiting for data is felt at once: whether the service is still there is asked
    // soon, so that a network that went is told within seconds, not after a whole window.
    m_deadStreamTimer->start(buffering ? kStallAskAfter : deadStreamTimeout);
}

void PlaybackController::onDeadStreamTimeout()
{
    if (!m_isPlaying)
        return;
    // Waiting for data is not a dead stream: wait on in steps of the same length, unless
    // the data cannot come because the service is out of reach.
    if (isBuffering()) {
        m_deadStreamTimer->start(deadStreamTimeout);
        m_offlineHold->streamStopped();
        return;
    }
    m_errors->reportDeadStream(texts().playbackErrorStalled);
}

void PlaybackController::createOfflineHold()
{
    m_offlineHold = std::make_unique<OfflineStallHold>(OfflineStallHold::Hooks{
        .reachable = [this]() -> QCoro::Task<bool> {
            ServiceReachabilityPort *port = m_ports.reachability;
            co_return port && co_await port->reachable();
        },
        .found = [](bool reachable) {
            if (reachable)
                connectivityPort().noteReachable();
            else
                connectivityPort().noteUnreachable();
        },
        .currentItemId = [this] { return m_queue.current().id(); },
        .position = [this] { return position(); },
        .streamed = [this] { return m_ports.reachability && streamsCurrent(); },
        .hold = [this] { holdOffline(); },
        .askingChanged = [this] { notify(); },
        .stillHeld = [this] { return stillHeldOffline(); },
        .resume = [this](Duration at) { resumeFromHold(at); },
    });
    // The app's own reachability may see the service back before the hold asks again.
    ConnectivityStatus &connectivity = demoConnectivity();
    connect(&connectivity, &ChangeNotifier::changed, m_offlineHold.get(), [this, &connectivity] {
        if (connectivity.online())
            m_offlineHold->serviceBack();
    });
}

void PlaybackController::reconcile()
{
    submitLogged([this](GenerationToken token) -> QCoro::Task<void> {
        QPointer<PlaybackController> self(this);
        m_recoveryToken = token;
        co_await m_recovery->reconcile();
        if (self)
            m_recoveryToken.reset();
    });
}

QCoro::Task<void> PlaybackController::reloadForRetry(GenerationToken stillWanted, Duration at)
{
    // Serialised with every other load: a play or skip submitted meanwhile replaces it,
    // and one that ran before it makes it stale.
    const QString itemId = m_queue.current().id();
    auto submitted = m_commands->submit([this, stillWanted, at, itemId](GenerationToken token) -> QCoro::Task<void> {
        if (!stillWanted.isCurrent() || m_queue.current().id() != itemId)
            co_return;
        // The stream playing is reloaded as it is: its manifest was resolved again
        // already, at the first failure.
        if (m_manifests && m_currentManifest)
            m_gateResolved = m_currentManifest;
        co_await loadCatalogueAwareCurrent(token, at);
    });
    co_await submitted;
}

}

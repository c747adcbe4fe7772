// Transport (play, pause, stop, seek, volume, speed), the automatic pauses, the restore
// of the saved queue and the end of a session.
#include "PlaybackController.h"

#include "base/PendingWaits.h"
#include "core/playback/decode/DecodeStepDownCoordinator.h"
#include "core/playback/engine/PlaybackEngine.h"
#include "core/playback/queue/QueuePersistenceCoordinator.h"
#include "core/playback/queue/QueueStore.h"
#include "core/utils/UncaughtErrors.h"
#include "l10n/AppLocalizations.h"
#include "PlaybackCommandQueue.h"
#include "PlaybackErrorCoordinator.h"
#include "PlayerRecoveryManager.h"
#include "SleepTimerController.h"

#include <QPointer>
#include <cmath>

namespace zel {
namespace {

// A seek target as a fraction of the item: within it, and the start for no number.
double transportSeekFraction(double fraction) { return std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0); }

}

void PlaybackController::toggle(bool userInitiated)
{
    const bool restoredPending = restorePendingForCurrent();
    const MediaItem current = m_queue.current();
    if (!hasUrl(current) && !restoredPending)
        return;
    // Every resume (the mini player, a media key, the desktop's controls, a restored
    // item) asks the active profile again: it may not be the one that started the item.
    if (!m_isPlaying && m_ungatedItemId != current.id() && m_maturityCheck(current)) {
        emit profileGateRefused(texts().profileContentBlockedToast);
        return;
    }
    m_isPlaying = !m_isPlaying;
    if (m_isPlaying) {
        m_stopSnapshot.reset();
        if (userInitiated) {
            m_intent = PlaybackIntent::playing;
            m_recovery->resetFailureCount();
        }
        if (m_pauseReason == PlaybackPauseReason::pageHidden)
            m_pauseReason.reset();
        markPlaybackStarted();
        if (restoredPending) {
            runDetached(loadRestoredItem(std::nullopt), "loading the restored item");
        } else if (isRemote() && m_currentManifest && m_currentManifest->isStale()) {
            runDetached(refreshStaleManifestAndResume(), "resuming on a fresh manifest");
            emit playbackStarted(current);
        } else {
            playEngine();
            emit playbackStarted(current);
        }
        if (m_ports.history) {
            m_ports.history->scheduleHeartbeat();
            m_ports.history->reportView(m_queue.current());
        }
    } else {
        if (userInitiated)
            m_intent = PlaybackIntent::userPaused;
        pauseEngine();
        if (m_ports.audioFocus)
            m_ports.audioFocus->release();
        if (m_ports.history)
            m_ports.history->recordNow(current);
    }
    scheduleSave();
    notify();
}

void PlaybackController::stop(bool rewind)
{
    const Duration at = positionToPersist();
    m_stopSnapshot.reset();
    const MediaItem current = m_queue.current();
    if (m_isPlaying) {
        m_isPlaying = false;
        pauseEngine();
        if (m_ports.audioFocus)
            m_ports.audioFocus->release();
        if (m_ports.history)
            m_ports.history->recordNow(current);
    }
    m_intent = PlaybackIntent::stopped;
    if (rewind && hasUrl(current) && at > Duration::zero()) {
        m_stopSnapshot = {current.id(), at};
        runDetached(m_engine->seek(Duration::zero()), "rewind");
    }
    notify();
    scheduleSave();
}

void PlaybackController::seek(double fraction)
{
    if (!m_queue.hasCurrent())
        return;
    if (restorePendingForCurrent()) {
        m_sessionStarted = true;
        runDetached(loadRestoredItem(fraction), "loading the restored item");
        return;
    }
    const Duration total = duration();
    if (total <= Duration::zero())
        return;
    m_sessionStarted = true;
    m_stopSnapshot.reset();
    const Duration target(std::llround(double(total.count()) * transportSeekFraction(fraction)));
    runDetached(m_engine->seek(target), "seek");
    m_decodeStepDown->onSeek();
    if (m_ports.history)
        m_ports.history->scheduleHeartbeat();
}

void PlaybackController::seekBy(Duration delta)
{
    const Duration total = duration();
    if (total <= Duration::zero())
        return;
    // The offset may come from outside (a desktop media control): clamp before adding so
    // that no sum can overflow.
    const Duration from = std::clamp(position(), Duration::zero(), total);
    const Duration target = from + std::clamp(delta, -from, total - from);
    seek(double(target.count()) / double(total.count()));
}

void PlaybackController::setVolume(double level)
{
    if (std::isnan(level))
        return;
    const double clamped = std::clamp(level, 0.0, 1.0);
    if (clamped > silentVolume)
        m_lastAudibleVolume = clamped;
    m_engine->setVolume(clamped);
}

void PlaybackController::setSpeed(double rate) { m_engine->setSpeed(rate); }

void PlaybackController::toggleMute()
{
    const double level = volume();
    if (level > silentVolume) {
        m_lastAudibleVolume = level;
        m_engine->setVolume(0.0);
        return;
    }
    m_engine->setVolume(m_lastAudibleVolume > silentVolume ? m_lastAudibleVolume : 1.0);
}

void PlaybackController::setSleepTimer(std::chrono::milliseconds duration) { m_sleepTimer->start(duration); }

void PlaybackController::cancelSleepTimer() { m_sleepTimer->cancel(); }

// --- Automatic pauses ---------------------------------------------------------------------

void PlaybackController::handleOverlayCollapsed()
{
    if (isVideoContent() && m_isPlaying) {
        m_pauseReason = PlaybackPauseReason::overlayCollapsed;
        toggle(false);
    }
}

void PlaybackController::handleOverlayExpanded()
{
    if (m_pauseReason != PlaybackPauseReason::overlayCollapsed)
        return;
    m_pauseReason.reset();
    if (!m_isPlaying && hasUrl(m_queue.current()))
        toggle(false);
}

void PlaybackController::pauseForHiddenPage()
{
    if (!isVideoContent() || !m_isPlaying)
        return;
    toggle(false);
    if (!m_isPlaying)
        m_pauseReason = PlaybackPauseReason::pageHidden;
}

// --- Restore -------------------------------------------------------------------------------

void PlaybackController::restoreQueue(const QueueStore &store, const QString &scope)
{
    m_queueStore = std::make_unique<QueueStore>(store);
    const std::optional<QueueSnapshot> snapshot = m_persistence->wire(*m_queueStore, scope);
    if (!snapshot)
        return;
    const QHash<QString, MediaItem> catalogue = m_catalogById();
    const QueueSnapshot::Lookup lookup = [&catalogue](const QString &id) -> std::optional<MediaItem> {
        const auto found = catalogue.constFind(id);
        return found == catalogue.cend() ? std::nullopt : std::optional(*found);
    };
    const std::optional<MediaItem> current =
        snapshot->currentItem ? snapshot->currentItem : lookup(snapshot->currentId);
    if (!current || current->id().isEmpty()) // saved while nothing was queued
        return;
    m_queue.restoreFrom(snapshot->autoQueueEnabled, *current, snapshot->resolveHistory(lookup), snapshot->repeatMode,
                        snapshot->shuffleEnabled, snapshot->resolveUpcoming(lookup));
    m_restoredResume = {current->id(), std::chrono::milliseconds(snapshot->positionMs)};
    notify();
}

bool PlaybackController::restorePendingForCurrent() const
{
    return m_restoredResume && m_restoredResume->first == m_queue.current().id();
}

QCoro::Task<bool> PlaybackController::waitForDuration(quint64 loadSerial)
{
    // libmpv knows the duration only once the file has loaded; a seek by fraction needs
    // it. Another load meanwhile ends the wait unanswered.
    QPointer<PlaybackController> self(this);
    auto *durations = const_cast<ValueNotifier<Duration> *>(&m_engine->durationListenable());
    while (self && loadSerial == m_loadSerial && duration() <= Duration::zero())
        co_await untilSignal(durations, &ChangeNotifier::changed);
    co_return self && loadSerial == m_loadSerial;
}

QCoro::Task<void> PlaybackController::loadRestoredItem(std::optional<double> seekFraction)
{
    QPointer<PlaybackController> self(this);
    try {
        const Duration start = m_restoredResume ? m_restoredResume->second : Duration::zero();
        co_await loadCatalogueAwareCurrent(std::nullopt, start);
        if (!self)
            co_return;
        if (seekFraction) {
            auto loaded = waitForDuration(m_loadSerial);
            if (co_await std::move(loaded)) {
                const double fraction = transportSeekFraction(*seekFraction);
                co_await m_engine->seek(Duration(std::llround(double(duration().count()) * fraction)));
            }
        }
        if (self && m_isPlaying)
            afterRestoredLoadPlay();
    } catch (const TaskCancelled &) {
        // The engine or the process's services went meanwhile.
    } catch (const std::exception &) {
        if (self)
            stopWithLoadFailure();
    }
}

void PlaybackController::afterRestoredLoadPlay()
{
    const MediaItem current = m_queue.current();
    if (hasUrl(current)) {
        playEngine();
        emit playbackStarted(current);
    } else {
        pauseEngine();
        m_isPlaying = false;
    }
    if (m_ports.history)
        m_ports.history->scheduleHeartbeat();
    notify();
}

// --- Session end ---------------------------------------------------------------------------

void PlaybackController::closeSession()
{
    supersedePlayRequest();
    stop();
    m_persistence->clearPersisted();
    m_sessionStarted = false;
    m_sessionOpen.setValue(false);
    notify();
}

void PlaybackController::endViewerSession(const QString &nextScope)
{
    closeSession();
    // A start still loading for the previous viewer goes stale: a transition that does
    // nothing takes its turn.
    startReportingFailure(m_commands->submit([](GenerationToken) -> QCoro::Task<void> { co_return; }),
                          QStringLiteral("ending the previous viewer's start"));
    m_queue = PlaybackQueue({});
    m_restoredResume.reset();
    m_stopSnapshot.reset();
    m_subtitlePick.reset();
    m_currentManifest.reset();
    m_loadedItemId.reset();
    m_playedItemId.reset();
    m_ungatedItemId.reset();
    m_pauseReason.reset();
    m_errors->clear();
    if (m_queueStore)
        m_persistence->wire(*m_queueStore, nextScope);
    if (m_ports.warmWindow)
        m_ports.warmWindow->forget();
    emit viewerSessionEnded();
    notify();
}

void PlaybackController::flushForAppDetach()
{
    const bool savePending = m_persistence->cancelDebounce();
    m_sleepTimer->stopSilently();
    if (m_ports.history)
        m_ports.history->cancelHeartbeat();
    if (savePending)
        m_persistence->saveNow();
    if (m_sessionStarted && m_ports.history)
        m_ports.history->recordNow(m_queue.current());
    if (m_isPlaying) {
        m_isPlaying = false;
        pauseEngine();
    }
    notify();
}

}

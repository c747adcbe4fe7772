// Transport (play, pause, stop, seek, volume, speed), the automatic pauses and the load
// of a restored item.
#include "PlaybackController.h"

#include "base/PendingWaits.h"
#include "core/playback/decode/DecodeStepDownCoordinator.h"
#include "core/playback/engine/PlaybackEngine.h"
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

// Flips m_isPlaying, then drives the engine, audio focus and history from the new value. Automatic
// callers pass userInitiated = false, so m_intent and the recovery's failure count keep what the
// user last caused.
void PlaybackController::toggle(bool userInitiated)
{
    // A restored item may have no URL until it is loaded, so a pending restore passes the URL
    // guard as well.
    const bool restoredPending = restorePendingForCurrent();
    const MediaItem current = m_queue.current();
    if (!hasUrl(current) && !restoredPending)
        return;
    // Every resume (the mini player, a media key, the desktop's controls, a restored
    // item) asks the active profile again: it may not be the one that started the item.
    if (!m_isPlaying && m_ungatedItemId != current.id() && m_maturityCheck(current)) {
        // Refused before the flip: play state, intent and engine stay as they were, and the item
        // in m_ungatedItemId is never asked about.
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
        // Playing again ends a hidden-page pause. The overlay's reason is left alone here, because
        // handleOverlayExpanded tests and clears it.
        if (m_pauseReason == PlaybackPauseReason::pageHidden)
            m_pauseReason.reset();
        markPlaybackStarted();
        // A restored item has to load first, so this branch emits no playbackStarted:
        // afterRestoredLoadPlay does so once the load has produced a URL. The other two branches
        // announce the start at once, even while a stale manifest is still being refreshed.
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

// Unlike toggle, this also works on an item that is already paused: the intent becomes stopped and
// the rewind still happens, only the pause, focus release and history entry are skipped.
void PlaybackController::stop(bool rewind)
{
    // Read first, because the rewind below moves the engine to zero and the position would be
    // lost.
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
        // Stopping at 42 s keeps {id, 42 s} here while the engine goes to 0. The id ties the
        // position to this item.
        m_stopSnapshot = {current.id(), at};
        runDetached(m_engine->seek(Duration::zero()), "rewind");
    }
    notify();
    scheduleSave();
}

// Moves to a fraction of the duration. Without a current item or a known duration nothing happens,
// except that a pending restore takes the fraction along and applies it after its load.
void PlaybackController::seek(double fraction)
{
    if (!m_queue.hasCurrent())
        return;
    if (restorePendingForCurrent()) {
        m_session.engage();
        runDetached(loadRestoredItem(fraction), "loading the restored item");
        return;
    }
    const Duration total = duration();
    if (total <= Duration::zero())
        return;
    m_session.engage();
    m_stopSnapshot.reset();
    // For a 200 s item, 0.25 gives 50 s, 1.7 is clamped to 200 s and NaN gives 0.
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
    // At 170 s of 200 s the offset may range from -170 s to +30 s, so +60 s becomes +30 s and
    // lands on the end.
    const Duration target = from + std::clamp(delta, -from, total - from);
    // Goes through seek so that the snapshot, step-down and heartbeat handling applies here too.
    // The division is defined because total is above zero.
    seek(double(target.count()) / double(total.count()));
}

void PlaybackController::setVolume(double level)
{
    // std::clamp would let NaN through, since comparisons with it are false.
    if (std::isnan(level))
        return;
    const double clamped = std::clamp(level, 0.0, 1.0);
    // Only audible levels are remembered, so dragging the volume to zero still leaves toggleMute a
    // level to return to.
    if (clamped > silentVolume)
        m_lastAudibleVolume = clamped;
    m_engine->setVolume(clamped);
}

void PlaybackController::setSpeed(double rate)
{
    // Remembered under the kind of the current item, not for the item itself.
    m_speeds.remember(m_queue.current().kind(), rate);
    m_engine->setSpeed(rate);
}

void PlaybackController::toggleMute()
{
    // At 0.6 the first call stores 0.6 and sets 0; the next finds silence and restores 0.6. If no
    // audible level was ever stored, it goes to full volume.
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
    // The playing test matters because toggle flips: on a paused video it would start playback.
    if (isVideoContent() && m_isPlaying) {
        m_pauseReason = PlaybackPauseReason::overlayCollapsed;
        toggle(false);
    }
}

void PlaybackController::handleOverlayExpanded()
{
    if (m_pauseReason != PlaybackPauseReason::overlayCollapsed)
        return;
    // Cleared before resuming, so one collapse leads to at most one automatic resume. If something
    // already plays, toggle is not called, as it would pause it.
    m_pauseReason.reset();
    if (!m_isPlaying && hasUrl(m_queue.current()))
        toggle(false);
}

void PlaybackController::pauseForHiddenPage()
{
    if (!isVideoContent() || !m_isPlaying)
        return;
    // toggle can return without pausing, so the reason is recorded only once m_isPlaying is really
    // false.
    toggle(false);
    if (!m_isPlaying)
        m_pauseReason = PlaybackPauseReason::pageHidden;
}

// --- Restore -------------------------------------------------------------------------------

bool PlaybackController::restorePendingForCurrent() const
{
    // The pair holds item id and resume position. Comparing the id stops the position from being
    // applied to another item after a queue step.
    return m_restoredResume && m_restoredResume->first == m_queue.current().id();
}

QCoro::Task<bool> PlaybackController::waitForDuration(quint64 loadSerial)
{
    // libmpv knows the duration only once the file has loaded; a seek by fraction needs
    // it. Another load meanwhile ends the wait unanswered.
    QPointer<PlaybackController> self(this);
    auto *durations = const_cast<ValueNotifier<Duration> *>(&m_engine->durationListenable());
    // Checked again after every signal: a change may still report zero, and the controller or this
    // load may be gone by then.
    while (self && loadSerial == m_loadSerial && duration() <= Duration::zero())
        co_await untilSignal(durations, &ChangeNotifier::changed);
    co_return self && loadSerial == m_loadSerial;
}

// Loads the item at its saved position, then applies a requested fraction, then starts the engine
// if playback is still wanted. Being detached, it handles its own failures.
QCoro::Task<void> PlaybackController::loadRestoredItem(std::optional<double> seekFraction)
{
    QPointer<PlaybackController> self(this);
    try {
        // Copied before the first suspension, as the restored state may change during the load.
        const Duration start = m_restoredResume ? m_restoredResume->second : Duration::zero();
        co_await loadCatalogueAwareCurrent(std::nullopt, start);
        if (!self)
            co_return;
        if (seekFraction) {
            // The serial is read after the load, so the wait belongs to this load and a later one
            // ends it.
            auto loaded = waitForDuration(m_loadSerial);
            if (co_await std::move(loaded)) {
                const double fraction = transportSeekFraction(*seekFraction);
                co_await m_engine->seek(Duration(std::llround(double(duration().count()) * fraction)));
            }
        }
        // Read only now: the user may have paused during the load, and a seek on a paused restored
        // item must not start it.
        if (self && m_isPlaying)
            afterRestoredLoadPlay();
    } catch (const TaskCancelled &) {
        // The engine or the process's services went meanwhile.
    } catch (const std::exception &) {
        if (self)
            stopWithLoadFailure();
    }
}

// Completes the start that toggle left open. The current item is read afresh, and if it still has
// no URL the play flag is taken back so that the state matches the silent engine.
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

}

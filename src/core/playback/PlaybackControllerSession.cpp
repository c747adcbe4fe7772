// The playback session's transitions, whose states PlaybackSession.h draws: what each
// does to the queue, the saved queue, the offline hold, the start in flight, the media
// session and the last progress. Nothing else writes the session.
#include "PlaybackController.h"

#include "core/data/ActiveProfile.h"
#include "core/playback/engine/PlaybackEngine.h"
#include "core/playback/queue/QueuePersistenceCoordinator.h"
#include "core/playback/queue/QueueStore.h"
#include "l10n/AppLocalizations.h"
#include "OfflineStallHold.h"
#include "PlaybackCommandQueue.h"
#include "PlaybackErrorCoordinator.h"
#include "SleepTimerController.h"

namespace zel {

// opening → active: the first start opens the session for the viewer of the moment.
void PlaybackController::markPlaybackStarted()
{
    m_session.started(activeProfileId().value());
    m_persistence->reopen();
    if (m_ports.audioFocus)
        m_ports.audioFocus->request();
}

// active → heldOffline.
void PlaybackController::holdOffline()
{
    if (m_isPlaying) {
        m_isPlaying = false;
        pauseEngine();
    }
    m_session.heldOffline();
    m_errors->setMessage(texts().stateOfflineTitle, PlaybackErrorCode::network);
    notify();
}

bool PlaybackController::stillHeldOffline() const
{
    return m_session.state() == PlaybackSessionState::heldOffline && m_errors->code() == PlaybackErrorCode::network
           && m_errors->message() == texts().stateOfflineTitle;
}

// heldOffline → active, when the source still reads: its read waited for the network
// and goes on from the byte where it stopped, so the item resumes as any resume does
// (toggle: the profile's gate, a stale address renewed, progress reports) without a
// reload, which would read again from the keyframe before the stop.
// heldOffline → opening otherwise: the same item from where it stopped, past the gates
// as it started (a trailer, an entitled offline copy).
void PlaybackController::resumeFromHold(Duration at)
{
    m_session.released();
    const MediaItem held = m_queue.current();
    if (m_loadedItemId == held.id() && !m_engine->readCutShort()) {
        m_errors->clear();
        if (m_isPlaying)
            notify();
        else
            toggle(false);
        return;
    }
    const bool bypassed = m_ungatedItemId == held.id();
    runDetached(play(held, PlayOptions{.startAt = at, .isTrailer = bypassed}), "playing on once the service is back");
}

// any → closed.
void PlaybackController::closeSession()
{
    supersedePlayRequest();
    m_commands->abandon();
    stop();
    m_offlineHold->release();
    m_errors->clear();
    m_persistence->clearPersisted();
    m_session.closed();
    notify();
}

// any → nothingLoaded, for the next viewer. Runs as the change is announced, while the
// active profile and the session's tokens are still the leaving viewer's.
void PlaybackController::endViewerSession(const QString &nextScope)
{
    supersedePlayRequest();
    m_commands->abandon();
    // The leaving viewer's last progress and queue are still theirs: saved when they
    // played or edited it, else left as their store holds it.
    const bool keep = m_persistence->cancelDebounce() || m_session.engaged();
    stop();
    m_persistence->cancelDebounce();
    if (keep)
        m_persistence->saveNow();
    m_offlineHold->release();
    m_session.viewerLeft();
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
    if (m_ports.warmWindow)
        m_ports.warmWindow->forget();
    if (m_queueStore)
        restoreScopeQueue(nextScope);
    emit viewerSessionEnded();
    notify();
}

// active → active, for the viewer who signed in. The guest's saved queue stays under
// the guest's scope as it stands now.
void PlaybackController::continueForSignedInViewer(const QString &viewer)
{
    m_session.adopted(viewer);
    if (!m_queueStore)
        return;
    m_persistence->cancelDebounce();
    m_persistence->saveNow();
    m_persistence->wire(*m_queueStore, viewer);
    m_persistence->saveNow();
}

void PlaybackController::restoreQueue(const QueueStore &store, const QString &scope)
{
    m_queueStore = std::make_unique<QueueStore>(store);
    restoreScopeQueue(scope);
}

void PlaybackController::restoreScopeQueue(const QString &scope)
{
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

// The app goes away; the session stays as it is for the next start.
void PlaybackController::flushForAppDetach()
{
    const bool savePending = m_persistence->cancelDebounce();
    m_sleepTimer->stopSilently();
    if (m_ports.history)
        m_ports.history->cancelHeartbeat();
    if (savePending)
        m_persistence->saveNow();
    if (m_session.engaged() && m_ports.history)
        m_ports.history->recordNow(m_queue.current());
    if (m_isPlaying) {
        m_isPlaying = false;
        pauseEngine();
    }
    notify();
}

}

#pragma once

#include "base/ChangeNotifier.h"
#include "core/models/MediaItem.h"
#include "core/playback/data/PlaybackManifest.h"
#include "core/settings/SettingsEnums.h"
#include "Generation.h"
#include "PlaybackControllerPorts.h"
#include "PlaybackDefaults.h"
#include "PlaybackError.h"
#include "PlaybackIntent.h"
#include "PlaybackPhase.h"
#include "PlaybackQueue.h"
#include "PlaybackSession.h"
#include "session/PlaybackSpeedMemory.h"

#include <QCoroTask>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

struct mpv_handle;

namespace zel {

class ClockTimer;
class DecodeStepDownCoordinator;
class ExpiryWatchdog;
class PlaybackStartProbe;
struct DecodeStepDownNotice;
struct DecodeStruggleNotice;
class EpisodeAdvanceCoordinator;
class ManifestResolutionCoordinator;
class RemotePlaybackService;
struct EpisodeAdvanceDecision;
class PlaybackCommandQueue;
class PlaybackEngine;
class OfflineStallHold;
class PlaybackErrorCoordinator;
class PlayerRecoveryManager;
class QueuePersistenceCoordinator;
class QueueStore;
class SleepTimerController;

// How play() starts an item.
struct PlaybackPlayOptions {
    std::optional<std::chrono::microseconds> startAt;
    bool isTrailer = false;
    bool offlineEntitled = false; // an entitled offline copy skips the premium check
    // Remote mode: the play gate resolved the manifest already (`manifest`, maybe none)
    // and the item carries its variant; the load asks the service nothing.
    bool manifestResolved = false;
    std::optional<PlaybackManifest> manifest;
    // Remote mode: starts on the item's own URL at once; the manifest follows after the
    // start and swaps the stream only when it names another object.
    bool startOnEmbedded = false;
};

// How playAll() starts a list.
struct PlaybackPlayAllOptions {
    bool isTrailer = false;
    bool shuffle = false;
    std::optional<std::chrono::microseconds> startAt;
    int startIndex = 0; // clamped to the list
    bool offlineEntitled = false;
    bool manifestResolved = false;
    std::optional<PlaybackManifest> manifest;
    bool startOnEmbedded = false;
};

// The single player of the process. Owns the play queue, the engine and the serialised
// command queue through which every change of what is loaded runs (start an item, load
// after a queue step, recover after an engine error); pause, seek, volume and speed act
// at once. A change notifier: changed() fires on every change of what the interface
// shows, positionListenable() on every position change.
//
// Without a playback service (local mode) items play from the sources they carry; an
// item without one is swapped for the catalogue's copy. With one (remote mode) every
// load first resolves the item's manifest and plays its variant for the streaming
// quality; the service's stream-limit and age refusals become the held error.
//
// Observable surface, for the player interface and the reporters that listen:
// - state: phase(), pendingItem(), isPlaying(), intent(), sessionOpen(), position(),
//   duration(), progress(), isBuffering(), queue(), the held error (errorMessage(),
//   errorKind(), errorOccurrence()), sleepTimerActive(), nativeVideoController();
// - signals: changed(), playbackStarted(item) after every successful start or resume of
//   an item, itemCompleted(id) when an item has played to its end, profileGateRefused
//   when an episode advance or a resume halts for the active profile.
class PlaybackController final : public ChangeNotifier {
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;

    // Position changes must not stop for longer than this while playing.
    static constexpr std::chrono::seconds deadStreamTimeout{10};
    // An end this close to the duration is a completion; an earlier one is a stream
    // that dropped (libmpv keeps the file open and reports its end where data stopped).
    static constexpr Duration completionSlack{3'000'000};
    // Volumes at or below this count as muted.
    static constexpr double silentVolume = 0.0001;
    // The range of speeds the player offers.
    static constexpr double slowestSpeed = 0.25;
    static constexpr double fastestSpeed = 2.0;

    struct Setup {
        // None: the engine playbackDefaults() builds.
        std::unique_ptr<PlaybackEngine> engine;
        // Given: the first is loaded, not played. None: in sample mode the history items
        // of the sample home feed, left unloaded until the first play; in a service
        // session nothing (catalogueMode, set before the controller is created).
        std::optional<QList<MediaItem>> initialItems;
        // The playback service of remote mode, where every load resolves the item's
        // manifest first. Absent: appPlaybackRepository() as it is now (none: local mode).
        std::optional<RemotePlaybackService *> playbackService;
    };

    using PlayOptions = PlaybackPlayOptions;
    using PlayAllOptions = PlaybackPlayAllOptions;

    explicit PlaybackController(Setup setup = {}, QObject *parent = nullptr);
    ~PlaybackController() override;

    // Plugs in the coordinators of watch history, completion sweep, audio focus and
    // the warm window; absent ones stay inert.
    void setPorts(const PlaybackControllerPorts &ports) { m_ports = ports; }
    const PlaybackControllerPorts &ports() const { return m_ports; }

    // --- State -------------------------------------------------------------------
    const PlaybackQueue &queue() const { return m_queue; }
    PlaybackEngine &engine() const { return *m_engine; }
    bool isPlaying() const { return m_isPlaying; }
    PlaybackIntent intent() const { return m_intent; }
    // The session's state and the viewer it plays for (PlaybackSession.h).
    const PlaybackSession &session() const { return m_session; }
    // True from the first successful start until the session ends.
    const ValueNotifier<bool> &sessionOpen() const { return m_session.open(); }
    const ValueNotifier<Duration> &positionListenable() const { return m_positionMirror; }
    Duration position() const;
    Duration duration() const;
    // Whether duration() is the loaded media's own length, not the catalogue's.
    bool hasMediaDuration() const;
    double progress() const;
    double speed() const;
    double volume() const;
    bool isBuffering() const;
    bool isMuted() const { return volume() <= silentVolume; }
    bool isVideoContent() const;
    // The libmpv handle for the video surface; none with the simulated engine.
    mpv_handle *nativeVideoController() const;
    const QList<MediaItem> &historyQueue() const { return m_queue.history(); }
    const QList<MediaItem> &upcomingQueue() const { return m_queue.upcoming(); }
    StreamQuality streamingQuality() const;
    bool isPremiumUnlocked() const { return m_premiumCheck(); }
    std::optional<QString> errorMessage() const;
    std::optional<PlaybackErrorKind> errorKind() const;
    std::optional<PlaybackErrorCode> errorCode() const;
    int errorOccurrence() const;
    PlaybackPhase phase() const;
    // The requested item while a play request is gated or prepared.
    std::optional<MediaItem> pendingItem() const { return zel::pendingItem(phase()); }
    bool sleepTimerActive() const;
    // The length the running sleep timer was armed with; none while none runs.
    std::optional<std::chrono::milliseconds> sleepTimerDuration() const;
    // The position saved with the queue and in the watch history: the restored point
    // until the restored item loads, the rewound point after a rewinding stop, else
    // the position.
    Duration positionToPersist() const;
    // The current item is the one a start restored, not loaded yet.
    bool restorePendingForCurrent() const;
    // Whether the item played since it last started: one of its sources in the engine ran
    // on by itself. A reload keeps this; a new start of the item, or leaving it, clears it.
    bool hasPlayed(const QString &itemId) const { return m_playedItemId == itemId; }

    // --- Manifest and quality (remote mode) ----------------------------------------
    bool isRemote() const { return m_manifests != nullptr; }
    // The current item's manifest, or none (local mode, no answer, offline copy).
    const std::optional<PlaybackManifest> &currentManifest() const { return m_currentManifest; }
    void setManifest(std::optional<PlaybackManifest> manifest);
    // The manifest's first variant that the current source streams; none without a
    // manifest, a source or such a variant.
    std::optional<PlaybackVariant> currentVariant() const;
    // Streams the current item in another variant at the same position, speed and
    // play state. A failed load puts the previous stream back and then fails.
    QCoro::Task<void> setQuality(PlaybackVariant variant);

    // --- Subtitles ----------------------------------------------------------------------
    // The user's subtitle choice for the current item: a subtitle file of the manifest
    // (`remote`), else a track the media carries (the player's track id), neither:
    // subtitles off. It is applied again after every reload of the item (quality
    // changes, re-signed manifests, where it follows its language and format to the new
    // URL) and dropped when another item plays.
    QCoro::Task<void> setSubtitle(std::optional<QString> track, std::optional<ManifestSubtitle> remote = std::nullopt);
    // The chosen subtitle file when the choice belongs to the current item.
    std::optional<ManifestSubtitle> selectedSubtitle() const;

    // --- Decode health (video) --------------------------------------------------------
    // Watches whether decoding keeps up, steps down to a lighter variant on its own and
    // holds the notices the player shows; its changed() fires when a notice changes.
    DecodeStepDownCoordinator &decodeStepDown() const { return *m_decodeStepDown; }
    std::optional<DecodeStepDownNotice> decodeStepDownNotice() const;
    std::optional<DecodeStruggleNotice> decodeStruggleNotice() const;
    void dismissDecodeStepDown();
    void dismissDecodeStruggle();
    QCoro::Task<void> tryLowerQualityForDecode();
    QCoro::Task<void> undoDecodeStepDown();

    // --- Play requests and starts ------------------------------------------------
    PlayRequest beginPlayRequest(const MediaItem &item);
    // The sequence number of the newest play request.
    int currentPlayRequestId() const { return m_playRequestSeq; }
    void markPlayRequestPreparing(const PlayRequest &request);
    void settlePlayRequest(const PlayRequest &request);
    // Starts a list at its start index, unless the request is no longer the newest.
    // A failure to load becomes the held error; it never escapes.
    QCoro::Task<void> playAll(QList<MediaItem> items, PlayRequest request, PlayAllOptions options = {});
    QCoro::Task<void> play(MediaItem item, PlayOptions options = {});

    // --- Transport ---------------------------------------------------------------
    void toggle(bool userInitiated = true);
    void stop(bool rewind = false);
    void seek(double fraction);
    void seekBy(Duration delta);
    void setVolume(double level);
    void setSpeed(double rate);
    void toggleMute();

    // --- Queue -------------------------------------------------------------------
    void next(bool autoplay = false);
    void previous();
    void addToQueue(const MediaItem &item);
    void removeFromQueue(qsizetype index);
    void setRepeatMode(RepeatMode mode);
    void setShuffle(bool on);
    QCoro::Task<std::optional<MediaItem>> playNextEpisode();
    QCoro::Task<std::optional<MediaItem>> playPreviousEpisode();
    std::optional<MediaItem> nextEpisodeItem() const;
    std::optional<MediaItem> previousEpisodeItem() const;

    // --- Sleep timer, recovery, restore, session ------------------------------------
    void setSleepTimer(std::chrono::milliseconds duration);
    void cancelSleepTimer();
    // Runs one recovery pass through the command queue.
    void reconcile();
    // Restores the scope's saved queue (start-up, once). Nothing is loaded: the first
    // toggle or seek loads the restored item at its saved position.
    void restoreQueue(const QueueStore &store, const QString &scope);
    void handleOverlayExpanded();
    void handleOverlayCollapsed();
    // The app or the video surface was hidden: a playing movie or episode pauses until
    // the next resume.
    void pauseForHiddenPage();
    // The session's transitions (PlaybackSession.h draws them).
    // Closed by the user (the mini player's Close, the desktop's Stop): stopped, the
    // saved queue, the offline hold and the held error dropped, any start still loading
    // abandoned; the queue stays for a later play.
    void closeSession();
    // Another viewer takes over (a profile switch, a sign-out): the leaving viewer's
    // progress is recorded and its queue saved under its own scope; then nothing of its
    // session stays (queue, restored item, warm window, a start still loading) and the
    // next viewer's saved queue is restored, paused, as at start-up.
    void endViewerSession(const QString &nextScope);
    // A guest signed in and the profile taken on may watch what plays: the session goes
    // on as that viewer's, its queue saved under that viewer's scope from now on.
    void continueForSignedInViewer(const QString &viewer);
    // The app is going away: save what is pending now and pause.
    void flushForAppDetach();

signals:
    void playbackStarted(const zel::MediaItem &item);
    void itemCompleted(const QString &itemId);
    // An episode the player was to go on to (at the end of the last one, or from its
    // episode buttons), or the item a resume was asked for, is not for the active
    // profile; the notice says why.
    void profileGateRefused(const QString &notice);
    // endViewerSession ran: what the previous viewer started elsewhere (a prefetch) ends too.
    void viewerSessionEnded();

private:
    using QueueStep = std::function<std::optional<MediaItem>()>;

    void notify();
    void scheduleSave();
    bool hasUrl(const MediaItem &item) const;
    bool isGated(const MediaItem &item, bool bypass) const;
    const AppLocalizations &texts() const;
    void holdLoadFailure(PlaybackErrorCode code = PlaybackErrorCode::unknown);
    // The current item could not be loaded: paused, the failure held, listeners told.
    void stopWithLoadFailure(PlaybackErrorCode code = PlaybackErrorCode::unknown);
    void pauseEngine();
    void playEngine();
    // Engine commands nobody waits for: a refusal is logged, not lost.
    static QCoro::Task<void> runDetached(QCoro::Task<void> task, const char *what);
    void markPlaybackStarted();
    void supersedePlayRequest();
    // The session's offline hold: paused with the offline notice, and played on from
    // where it stopped once the service answers unless the session moved on meanwhile.
    void holdOffline();
    bool stillHeldOffline() const;
    void resumeFromHold(Duration at);
    // Reads the scope's saved queue into the (empty or start-up) queue, paused.
    void restoreScopeQueue(const QString &scope);

    // Transitions and their parts (a stale token skips every later engine call).
    QCoro::Task<void> playCore(GenerationToken token, MediaItem item, PlayOptions options);
    QCoro::Task<void> loadCurrent(std::optional<GenerationToken> token, Duration start);
    QCoro::Task<void> loadCatalogueAwareCurrent(std::optional<GenerationToken> token, Duration start);
    QCoro::Task<void> loadWithCatalogueFallback(std::optional<GenerationToken> token, Duration start);
    void createManifestResolution(RemotePlaybackService *service);
    // A refusal of the service or of the premium gate: stopped, its text held.
    void refusePlayback(const QString &text, PlaybackErrorCode code);
    QCoro::Task<void> reloadSource(MediaSource source, Duration at, double speed, bool play);
    // Streams the current item from the variant at the current position, speed and play
    // state; a failed load puts the previous stream back and then fails.
    QCoro::Task<void> reloadVariant(PlaybackVariant variant);
    struct SubtitlePick {
        QString itemId;
        std::optional<ManifestSubtitle> remote;
        std::optional<QString> track; // only without `remote`
    };
    QCoro::Task<void> applySubtitle(std::optional<SubtitlePick> pick);
    // After a load of the item: the choice again, or dropped when it was another item's.
    QCoro::Task<void> reapplySubtitle(QString itemId);
    void rebaseSubtitlePick();
    // The expiry watchdog's two steps, also a resume's after the manifest went stale: the
    // current manifest fetched fresh (none in local mode or on failure), and the stream
    // swapped over to it where it plays (false when the manifest has nothing to swap to).
    QCoro::Task<std::optional<PlaybackManifest>> reResolveCurrentManifest();
    QCoro::Task<bool> swapToReSignedManifest(PlaybackManifest fresh);
    QCoro::Task<void> refreshStaleManifestAndResume();
    // The decode, expiry and start watchers, fed on every notification.
    void createPlaybackWatchers();
    void superviseWatchers();
    QCoro::Task<void> loadAfterAdvance(GenerationToken token, MediaItem previous);
    QCoro::Task<void> submitLogged(std::function<QCoro::Task<void>(GenerationToken)> transition);
    void onTransitionError(std::exception_ptr error);

    // Queue stepping and completion.
    void advanceOrStop(const QueueStep &step, bool autoplay);
    std::optional<MediaItem> stepQueueEagerly(const QueueStep &step, bool autoplay);
    void recordLeaving(const MediaItem &previous);
    void maybeAutoQueue();
    void onEngineCompleted();
    // Tells the end of the current item and decides what follows (halt notifies).
    EpisodeAdvanceDecision markEndedAndDecide();
    QCoro::Task<void> advanceQueueForRecovery();
    // The next episode after a completion, through the profile gate.
    QCoro::Task<void> advanceToEpisode(MediaItem episode);
    // Fetches the series of a started episode that no known series holds; listeners
    // hear when its neighbours become known.
    QCoro::Task<void> locateStartedEpisode(MediaItem item);
    void afterQueueEdit(bool refreshWarmWindow = true);

    // Engine supervision.
    void wireEngine();
    void createCoordinators();
    void onEnginePosition();
    void checkDeadStreamProgress();
    void onDeadStreamTimeout();
    void createOfflineHold();
    // Whether the current item plays from the network (not from a file on this machine).
    bool streamsCurrent() const;
    QCoro::Task<void> reloadForRetry(GenerationToken stillWanted, Duration at);
    QCoro::Task<void> retryManifestBackedPlayback();
    // After a start on the item's own URL: its manifest, and the manifest's stream when
    // that is another object than the one playing.
    QCoro::Task<void> upgradeFromManifest(MediaItem item);

    // Restore.
    // Loads the restored item at its saved position, then seeks to the fraction when
    // one is given, then plays when playing is wanted by then.
    QCoro::Task<void> loadRestoredItem(std::optional<double> seekFraction);
    QCoro::Task<bool> waitForDuration(quint64 loadSerial);
    void afterRestoredLoadPlay();

    std::unique_ptr<PlaybackEngine> m_engine;
    PlaybackQueue m_queue;
    std::unique_ptr<PlaybackCommandQueue> m_commands;
    PlaybackDefaults::PremiumCheck m_premiumCheck;
    PlaybackDefaults::MaturityCheck m_maturityCheck;
    PlaybackDefaults::CatalogById m_catalogById;
    PlaybackDefaults::CatalogItems m_catalogItems;
    PlaybackControllerPorts m_ports;

    bool m_isPlaying = false;
    PlaybackIntent m_intent = PlaybackIntent::stopped;
    PlaybackSession m_session;
    ValueNotifier<Duration> m_positionMirror{Duration::zero()};
    int m_playRequestSeq = 0;
    std::optional<PendingPlayPhase> m_pendingPhase;
    std::optional<QString> m_loadedItemId;
    std::optional<QString> m_playedItemId; // see hasPlayed()
    // The item a trailer or an entitled offline copy started past the maturity check: a
    // resume of it is not checked again.
    std::optional<QString> m_ungatedItemId;
    quint64 m_loadSerial = 0; // bumped by every load: a waiting restore seek belongs to one
    std::optional<std::pair<QString, Duration>> m_restoredResume;
    std::optional<std::pair<QString, Duration>> m_stopSnapshot;
    std::optional<PlaybackPauseReason> m_pauseReason;
    double m_lastAudibleVolume = 1.0;
    // Each kind keeps the speed chosen for it: a load switches the engine to it.
    PlaybackSpeedMemory m_speeds;
    std::unique_ptr<ClockTimer> m_deadStreamTimer;
    std::optional<Duration> m_lastProgressPosition;
    bool m_bufferingAtLastCheck = false;
    // The token of the recovery transition running now; its hooks act under it.
    std::optional<GenerationToken> m_recoveryToken;

    std::unique_ptr<PlaybackErrorCoordinator> m_errors;
    std::unique_ptr<OfflineStallHold> m_offlineHold;
    std::unique_ptr<PlayerRecoveryManager> m_recovery;
    std::unique_ptr<SleepTimerController> m_sleepTimer;
    std::unique_ptr<EpisodeAdvanceCoordinator> m_episodeAdvance;
    std::unique_ptr<QueuePersistenceCoordinator> m_persistence;
    std::unique_ptr<QueueStore> m_queueStore;
    std::unique_ptr<ManifestResolutionCoordinator> m_manifests;
    std::unique_ptr<DecodeStepDownCoordinator> m_decodeStepDown;
    std::unique_ptr<ExpiryWatchdog> m_expiryWatchdog;
    std::unique_ptr<PlaybackStartProbe> m_startProbe;
    std::optional<SubtitlePick> m_subtitlePick;
    std::optional<PlaybackManifest> m_currentManifest;
    // A reload of the current item's stream (quality, re-signed URL) is opening.
    bool m_swapOpening = false;
    // The manifest the play gate resolved for the start that runs now, taken by its load.
    std::optional<std::optional<PlaybackManifest>> m_gateResolved;
};

// The process controller, created on first use; start-up wires the playback defaults
// before that. Tests install their own with setDemoPlayback and pass nullptr to go back
// to the process one.
PlaybackController &demoPlayback();
void setDemoPlayback(PlaybackController *controller);

}

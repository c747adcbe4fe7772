#include "PlaybackController.h"

#include "base/Clock.h"
#include "base/PendingWaits.h"
#include "base/ProcessServices.h"
#include "base/UrlScrubber.h"
#include "core/data/CatalogueMode.h"
#include "core/data/DemoCatalog.h"
#include "core/playback/decode/DecodeStepDownCoordinator.h"
#include "core/playback/decode/VideoCodecLabel.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/playback/engine/PlaybackEngine.h"
#include "core/playback/queue/QueuePersistenceCoordinator.h"
#include "core/playback/queue/QueueStore.h"
#include "core/playback/series/EpisodeAdvanceCoordinator.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "core/settings/SettingsService.h"
#include "ExpiryWatchdog.h"
#include "l10n/AppLocalizations.h"
#include "ManifestResolutionCoordinator.h"
#include "OfflineStallHold.h"
#include "PlaybackCommandQueue.h"
#include "PlaybackErrorCoordinator.h"
#include "PlaybackStartProbe.h"
#include "PlayerRecoveryManager.h"
#include "SleepTimerController.h"

#include <QDebug>
#include <QPointer>
#include <QRandomGenerator>
#include <algorithm>

namespace zel {
namespace {

PlaybackController *g_playbackOverride = nullptr;

// How long the controller's end waits for libmpv to answer what it was still asked.
constexpr std::chrono::seconds kEngineAnswerLimit(2);

// The sample home feed's history in sample mode; a service session starts empty.
QList<MediaItem> initialSessionItems()
{
    QList<MediaItem> items;
    if (!runsOnSampleCatalogue())
        return items;
    for (const HistoryEntry &entry : demoHomeFeed().history())
        items.append(entry.item());
    return items;
}

std::unique_ptr<PlaybackEngine> engineOrDefault(std::unique_ptr<PlaybackEngine> engine)
{
    return engine ? std::move(engine) : playbackDefaults().defaultEngine();
}

}

PlaybackController::PlaybackController(Setup setup, QObject *parent)
    : ChangeNotifier(parent), m_engine(engineOrDefault(std::move(setup.engine))),
      m_queue(setup.initialItems.value_or(initialSessionItems())),
      m_commands(std::make_unique<PlaybackCommandQueue>()), m_premiumCheck(playbackDefaults().premiumCheck),
      m_maturityCheck(playbackDefaults().maturityCheck), m_catalogById(playbackDefaults().catalogById),
      m_catalogItems(playbackDefaults().catalogItems)
{
    // The error coordinator subscribes to the engine before the controller does, so an
    // engine error has decided about its reload before the recovery pass runs.
    createCoordinators();
    createManifestResolution(setup.playbackService.value_or(appPlaybackRepository()));
    createPlaybackWatchers();
    wireEngine();
    if (setup.initialItems) {
        // The first item is loaded, never played: the engine has not been told to play.
        runDetached(loadCurrent(std::nullopt, Duration::zero()), "loading the first item");
    } else if (m_queue.hasCurrent()) {
        // Nothing reaches the network before the user asks: the first play loads the
        // item, as it does a restored one.
        m_restoredResume = {m_queue.current().id(), Duration::zero()};
    }
}

PlaybackController::~PlaybackController()
{
    // What was still asked of the player (a pause as its window went) is answered while
    // this lives, so no task of ours outlives it waiting.
    if (auto *player = qobject_cast<MpvEngine *>(m_engine.get()))
        player->finishRequests(kEngineAnswerLimit);
}

// --- State ---------------------------------------------------------------------------

PlaybackController::Duration PlaybackController::position() const
{
    return m_queue.current().source() ? m_engine->positionListenable().value() : Duration::zero();
}

PlaybackController::Duration PlaybackController::duration() const
{
    return m_queue.current().source() ? m_engine->durationListenable().value() : Duration::zero();
}

bool PlaybackController::hasMediaDuration() const
{
    return m_queue.current().source() && m_engine->hasMediaDuration();
}

double PlaybackController::progress() const
{
    const Duration total = duration();
    if (total <= Duration::zero())
        return 0.0;
    return std::clamp(double(position().count()) / double(total.count()), 0.0, 1.0);
}

double PlaybackController::speed() const { return m_engine->speedListenable().value(); }

double PlaybackController::volume() const { return m_engine->volumeListenable().value(); }

// A stream that stopped waits for data as long as the service is being asked about it.
bool PlaybackController::isBuffering() const
{
    return m_engine->bufferingListenable().value() || (m_offlineHold && m_offlineHold->isAsking());
}

bool PlaybackController::isVideoContent() const
{
    const MediaKind kind = m_queue.current().kind();
    return kind == MediaKind::movie || kind == MediaKind::series;
}

mpv_handle *PlaybackController::nativeVideoController() const
{
    auto *mpv = qobject_cast<MpvEngine *>(m_engine.get());
    if (!mpv)
        return nullptr;
    try {
        return mpv->handle();
    } catch (const PlaybackEngineException &failure) {
        // No player, no picture: playing reports the failure where the user sees it.
        qWarning().noquote() << "playback: no video surface:" << failure.text();
        return nullptr;
    }
}

StreamQuality PlaybackController::streamingQuality() const { return appSettings().streamingQuality(); }

std::optional<QString> PlaybackController::errorMessage() const
{
    const std::optional<QString> &message = m_errors->message();
    const bool unsupported = m_errors->kind() == PlaybackErrorKind::unsupportedContainer
                             || m_errors->code() == PlaybackErrorCode::unsupportedContainer;
    if (!message || !unsupported)
        return message;
    // Which codec the file needs tells the user why it will not play here.
    const std::optional<PlaybackVariant> variant = currentVariant();
    const std::optional<QString> label = variant ? videoCodecLabel(*variant, texts()) : std::nullopt;
    if (!label)
        return message;
    return QString(*message + u' ' + texts().playbackErrorFileCodec(*label));
}

std::optional<PlaybackErrorKind> PlaybackController::errorKind() const { return m_errors->kind(); }

std::optional<PlaybackErrorCode> PlaybackController::errorCode() const { return m_errors->code(); }

int PlaybackController::errorOccurrence() const { return m_errors->occurrence(); }

PlaybackPhase PlaybackController::phase() const
{
    PlaybackPhaseInputs inputs;
    inputs.pending = m_pendingPhase;
    inputs.isPlaying = m_isPlaying;
    if (m_errors->message())
        inputs.heldError = HeldPlaybackError{m_errors->code(), m_errors->errorCount()};
    inputs.sessionOpen = m_session.open().value();
    return playbackPhaseOf(inputs, m_queue.current());
}

bool PlaybackController::sleepTimerActive() const { return m_sleepTimer->endsAt().has_value(); }

std::optional<std::chrono::milliseconds> PlaybackController::sleepTimerDuration() const
{
    return sleepTimerActive() ? m_sleepTimer->duration() : std::nullopt;
}

PlaybackController::Duration PlaybackController::positionToPersist() const
{
    const QString &current = m_queue.current().id();
    if (m_restoredResume && m_restoredResume->first == current)
        return m_restoredResume->second;
    if (m_stopSnapshot && m_stopSnapshot->first == current && !m_isPlaying && m_intent == PlaybackIntent::stopped)
        return m_stopSnapshot->second;
    return position();
}

// --- Small helpers -------------------------------------------------------------------

void PlaybackController::notify() { emit changed(); }

void PlaybackController::scheduleSave() { m_persistence->scheduleSave(); }

bool PlaybackController::hasUrl(const MediaItem &item) const
{
    const auto &source = item.source();
    return source && (source->videoUrl() || source->audioUrl());
}

bool PlaybackController::isGated(const MediaItem &item, bool bypass) const
{
    if (bypass)
        return false;
    return (item.isPremium() && !m_premiumCheck()) || m_maturityCheck(item);
}

const AppLocalizations &PlaybackController::texts() const { return playbackDefaults().localizations(); }

void PlaybackController::holdLoadFailure(PlaybackErrorCode code)
{
    m_errors->setMessage(texts().playbackErrorLoadFailed, code);
}

void PlaybackController::stopWithLoadFailure(PlaybackErrorCode code)
{
    m_isPlaying = false;
    pauseEngine();
    holdLoadFailure(code);
    notify();
}

void PlaybackController::pauseEngine() { runDetached(m_engine->pause(), "pause"); }

void PlaybackController::playEngine() { runDetached(m_engine->play(), "play"); }

QCoro::Task<void> PlaybackController::runDetached(QCoro::Task<void> task, const char *what)
{
    try {
        co_await std::move(task);
    } catch (const TaskCancelled &) {
        // The engine went first (at tear-down): nothing failed.
    } catch (const std::exception &e) {
        qWarning().noquote() << "playback:" << what << "failed:" << scrubUrls(QString::fromUtf8(e.what()));
    }
}

// --- Play requests ---------------------------------------------------------------------

PlayRequest PlaybackController::beginPlayRequest(const MediaItem &item)
{
    PlayRequest request{++m_playRequestSeq, item};
    m_startProbe->begin(request.id);
    m_expiryWatchdog->stop();
    m_errors->clear(); // an error of the item before is not this request's
    m_pendingPhase = PlaybackRequested{request};
    m_session.opening();
    m_pauseReason.reset();
    notify();
    return request;
}

void PlaybackController::markPlayRequestPreparing(const PlayRequest &request)
{
    const auto *requested = m_pendingPhase ? std::get_if<PlaybackRequested>(&*m_pendingPhase) : nullptr;
    if (!requested || requested->request.id != request.id)
        return;
    m_pendingPhase = PlaybackPreparing{request};
    notify();
}

void PlaybackController::settlePlayRequest(const PlayRequest &request)
{
    if (!m_pendingPhase)
        return;
    const int pendingId = std::visit([](const auto &pending) { return pending.request.id; }, *m_pendingPhase);
    if (pendingId != request.id)
        return;
    m_pendingPhase.reset();
    notify();
}

void PlaybackController::supersedePlayRequest()
{
    ++m_playRequestSeq;
    m_startProbe->cancel();
    if (m_pendingPhase) {
        m_pendingPhase.reset();
        notify();
    }
}

// --- Starting playback -------------------------------------------------------------------

QCoro::Task<void> PlaybackController::playAll(QList<MediaItem> items, PlayRequest request, PlayAllOptions options)
{
    if (request.id != m_playRequestSeq || items.isEmpty()) {
        settlePlayRequest(request);
        co_return;
    }
    QPointer<PlaybackController> self(this);
    const qsizetype startIndex = std::clamp<qsizetype>(options.startIndex, 0, items.size() - 1);
    const MediaItem start = items.at(startIndex);
    const bool bypass = options.isTrailer || options.offlineEntitled;
    try {
        if (isGated(start, bypass)) {
            settlePlayRequest(request);
            co_return;
        }
        QList<MediaItem> upcoming;
        for (const MediaItem &item : items.mid(startIndex + 1)) {
            if (!m_maturityCheck(item))
                upcoming.append(item);
        }
        if (options.shuffle)
            std::shuffle(upcoming.begin(), upcoming.end(), *QRandomGenerator::global());
        m_queue.clearUpcoming();
        // A session that ends while the start loads (another viewer, a close) takes
        // the list with it: nothing of it lands in the next term's queue.
        const quint64 term = m_session.term();
        PlayOptions playOptions{options.startAt, options.isTrailer, options.offlineEntitled,
                                options.manifestResolved, options.manifest, options.startOnEmbedded};
        // Submitted before the co_await: g++ 12 destroys a capturing temporary inside a
        // co_await expression twice.
        auto submitted = m_commands->submit(
            [this, start, playOptions](GenerationToken token) { return playCore(token, start, playOptions); });
        const bool ran = co_await submitted;
        if (!self)
            co_return;
        if (ran && term == m_session.term()) {
            m_queue.appendUpcoming(upcoming);
            m_queue.seedOriginalOrder(QList<MediaItem>{start} + upcoming);
            afterQueueEdit();
        }
    } catch (...) {
        if (self)
            onTransitionError(std::current_exception());
    }
    if (self)
        settlePlayRequest(request);
}

QCoro::Task<void> PlaybackController::play(MediaItem item, PlayOptions options)
{
    m_stopSnapshot.reset();
    supersedePlayRequest();
    m_session.opening();
    QPointer<PlaybackController> self(this);
    try {
        auto submitted = m_commands->submit(
            [this, item, options](GenerationToken token) { return playCore(token, item, options); });
        co_await submitted;
    } catch (...) {
        if (self)
            onTransitionError(std::current_exception());
    }
}

QCoro::Task<void> PlaybackController::playCore(GenerationToken token, MediaItem item, PlayOptions options)
{
    const bool bypass = options.isTrailer || options.offlineEntitled;
    if (isGated(item, bypass))
        co_return;
    m_ungatedItemId = bypass ? std::optional(item.id()) : std::nullopt;
    QPointer<PlaybackController> self(this);
    m_pauseReason.reset();
    m_errors->forgetManifestRetry();
    if (m_session.engaged() && m_ports.history)
        m_ports.history->recordNow(m_queue.current());
    m_playedItemId.reset();
    if (m_manifests && !m_session.engaged())
        m_queue.resetTo(item);
    else if (m_queue.current().id() == item.id())
        m_queue.replaceCurrent(item); // a restored current item carries no source; the given one resolves
    else
        m_queue.jumpTo(item);
    m_isPlaying = true;
    try {
        if (options.manifestResolved)
            m_gateResolved = options.manifest;
        else if (options.startOnEmbedded)
            m_gateResolved = std::optional<PlaybackManifest>(); // the own URL, as it is
        co_await loadCatalogueAwareCurrent(token, options.startAt.value_or(Duration::zero()));
        if (!self || !token.isCurrent())
            co_return;
        // Where the load started (the engine shows the target until it reports its own).
        m_startProbe->arm(m_playRequestSeq, position());
        const MediaItem current = m_queue.current();
        if (m_isPlaying && hasUrl(current)) {
            m_intent = PlaybackIntent::playing;
            co_await m_engine->play();
            if (!self)
                co_return;
            markPlaybackStarted();
            if (const auto &logger = playbackDefaults().playStartLogger)
                logger(current);
            if (m_ports.history) {
                m_ports.history->scheduleHeartbeat();
                m_ports.history->reportView(current);
            }
            if (m_ports.warmWindow)
                m_ports.warmWindow->refresh();
            if (options.startOnEmbedded && m_manifests)
                runDetached(upgradeFromManifest(current), "upgrading to the manifest's stream");
            emit playbackStarted(current);
        } else {
            pauseEngine();
            m_isPlaying = false;
            if (!hasUrl(current) && !m_errors->message())
                holdLoadFailure(PlaybackErrorCode::noUrl);
        }
        notify();
        scheduleSave();
    } catch (const TaskCancelled &) {
        co_return;
    } catch (const std::exception &e) {
        if (!self || !token.isCurrent())
            co_return;
        qWarning().noquote() << "playback: starting" << item.id() << "failed:" << scrubUrls(QString::fromUtf8(e.what()));
        stopWithLoadFailure();
    }
}

QCoro::Task<void> PlaybackController::loadCurrent(std::optional<GenerationToken> token, Duration start)
{
    const MediaItem current = m_queue.current();
    if (!hasUrl(current) || (token && !token->isCurrent()))
        co_return;
    QPointer<PlaybackController> self(this);
    m_errors->clear();
    const quint64 serial = ++m_loadSerial;
    // The engine keeps its rate from one file to the next: the item plays at its kind's.
    if (const double rate = m_speeds.speedFor(current.kind()); rate != speed())
        m_engine->setSpeed(rate);
    co_await m_engine->load(*current.source(), start);
    // Loads without a token (the first item, a restored one) are not serialised: a newer
    // load says what the engine holds.
    if (!self || (token && !token->isCurrent()) || serial != m_loadSerial)
        co_return;
    m_loadedItemId = current.id();
    // Only the restored item's own load ends its restore: the first item, loaded while
    // the saved queue was read, finishes after the restore and must not discard it.
    if (m_restoredResume && m_restoredResume->first == current.id())
        m_restoredResume.reset();
}

namespace {

bool controllerPlaysLocalFile(const MediaItem &item)
{
    const std::optional<MediaSource> &source = item.source();
    if (!source)
        return false;
    const std::optional<QUrl> url = source->videoUrl() ? source->videoUrl() : source->audioUrl();
    return url && url->isLocalFile();
}

}

bool PlaybackController::streamsCurrent() const
{
    const MediaItem &current = m_queue.current();
    return hasUrl(current) && !controllerPlaysLocalFile(current);
}

QCoro::Task<void> PlaybackController::loadCatalogueAwareCurrent(std::optional<GenerationToken> token, Duration start)
{
    MediaItem current = m_queue.current();
    const std::optional<std::optional<PlaybackManifest>> gateResolved = std::exchange(m_gateResolved, std::nullopt);
    // A finished download plays from its file before anything is streamed; an item
    // already on its file was decided by the gate.
    if (m_ports.offlineCopy && !controllerPlaysLocalFile(current)) {
        QPointer<PlaybackController> self(this);
        auto deciding = m_ports.offlineCopy->offlineDecision(current);
        const OfflinePlaybackDecision decision = co_await std::move(deciding);
        if (!self || (token && !token->isCurrent()) || m_queue.current().id() != current.id())
            co_return;
        if (const auto *playable = std::get_if<OfflinePlayable>(&decision)) {
            m_queue.replaceCurrent(playable->item);
            setManifest(playable->manifest);
            co_await loadCurrent(token, start);
            co_return;
        }
        if (std::holds_alternative<OfflineBlocked>(decision)) {
            refusePlayback(texts().playbackErrorPremiumTitle, PlaybackErrorCode::premiumBlock);
            co_return;
        }
    }
    if (m_manifests) {
        // The gates ran before this load: the start and every step passed them already.
        // A reload of the item in the engine keeps its manifest when no fresh one comes.
        const bool reloading = m_loadedItemId == current.id();
        ManifestResolutionCoordinator::ResolveOptions options{
            .bypassPremiumGate = true,
            .manifestResolved = gateResolved.has_value(),
            .resolved = gateResolved.value_or(std::nullopt),
            .keepOnFailure = reloading ? m_currentManifest : std::nullopt};
        // A step takes the warm window's ready source instead of fetching the manifest,
        // unless the premium or maturity gate would block the item.
        if (!gateResolved && m_ports.warmWindow && !isGated(current, false)) {
            if (const std::optional<WarmEntry> warm = m_ports.warmWindow->entryFor(current.id())) {
                MediaItem::Changes changes;
                changes.source = warm->source;
                current = current.copyWith(changes);
                options.manifestResolved = true;
                options.resolved = warm->manifest;
            }
        }
        auto resolving = m_manifests->resolveAndLoad(current, std::move(options), [this, token, start] {
            return loadWithCatalogueFallback(token, start);
        });
        co_await std::move(resolving);
        co_return;
    }
    co_await loadWithCatalogueFallback(token, start);
}

QCoro::Task<void> PlaybackController::loadWithCatalogueFallback(std::optional<GenerationToken> token, Duration start)
{
    // Items restored from disk carry no source: play the catalogue's copy.
    const MediaItem current = m_queue.current();
    if (!hasUrl(current)) {
        const auto catalogue = m_catalogById().value(current.id(), current);
        if (hasUrl(catalogue))
            m_queue.replaceCurrent(catalogue);
    }
    co_await loadCurrent(token, start);
}

// --- Transition failures -------------------------------------------------------------------

QCoro::Task<void> PlaybackController::submitLogged(std::function<QCoro::Task<void>(GenerationToken)> transition)
{
    QPointer<PlaybackController> self(this);
    try {
        auto submitted = m_commands->submit(std::move(transition));
        co_await submitted;
    } catch (...) {
        if (self)
            onTransitionError(std::current_exception());
    }
}

void PlaybackController::onTransitionError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TaskCancelled &) {
        return;
    } catch (const TransitionTimeoutException &) {
        stopWithLoadFailure(PlaybackErrorCode::timeout);
        return;
    } catch (const std::exception &e) {
        // A failed transition is this item's failure, not the application's: hold it
        // for the banner and go on.
        qWarning().noquote() << "playback: transition failed:" << scrubUrls(QString::fromUtf8(e.what()));
    } catch (...) {
        qWarning() << "playback: transition failed";
    }
    stopWithLoadFailure();
}

// --- Process controller ----------------------------------------------------------------------

PlaybackController &demoPlayback()
{
    if (g_playbackOverride)
        return *g_playbackOverride;
    return ProcessServices::get([] { return std::make_unique<PlaybackController>(); });
}

void setDemoPlayback(PlaybackController *controller) { g_playbackOverride = controller; }

}

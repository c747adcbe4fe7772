// The controller's remote mode: manifest resolution before loads, the current
// manifest and quality changes.
#include "PlaybackController.h"

#include "base/UrlScrubber.h"
#include "core/playback/data/EmbeddedSource.h"
#include "core/playback/decode/DecodeStepDownCoordinator.h"
#include "core/playback/engine/PlaybackEngine.h"
#include "core/playback/service/PlaybackRefusals.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "ManifestResolutionCoordinator.h"
#include "PlaybackCommandQueue.h"
#include "PlaybackErrorCoordinator.h"

#include <QDebug>
#include <QPointer>
#include <QScopeGuard>

namespace zel {

// Remote mode hinges on this method: without a service `m_manifests` stays null, which is what
// `isRemote()` reads, and no load resolves a manifest. The hooks let the coordinator read and
// change the queue, the manifest and the error state without knowing the controller. They capture
// `this`, which holds because the controller owns the coordinator.
void PlaybackController::createManifestResolution(RemotePlaybackService *service)
{
    if (!service)
        return;
    ManifestResolutionCoordinator::Hooks hooks;
    hooks.currentItem = [this] { return m_queue.current(); };
    hooks.replaceCurrent = [this](const MediaItem &item) { m_queue.replaceCurrent(item); };
    // Stores the field directly instead of through `setManifest()`, so this path neither rebases
    // the subtitle choice nor notifies.
    hooks.storeManifest = [this](std::optional<PlaybackManifest> manifest) { m_currentManifest = std::move(manifest); };
    hooks.refuse = [this](const QString &text, PlaybackErrorCode code) { refusePlayback(text, code); };
    hooks.premiumCheck = [this] { return m_premiumCheck(); };
    hooks.texts = [this]() -> const AppLocalizations & { return texts(); };
    hooks.streamingQuality = [this] { return streamingQuality(); };
    m_manifests = std::make_unique<ManifestResolutionCoordinator>(*service, std::move(hooks));
}

void PlaybackController::refusePlayback(const QString &text, PlaybackErrorCode code)
{
    // Cleared before the notification, so listeners see playback stopped and the refusal held at
    // the same moment.
    m_isPlaying = false;
    pauseEngine();
    m_errors->refuse(text, code);
    notify();
}

// Rebasing comes before `notify()`, so listeners see the new manifest together with a subtitle
// choice that fits it. Passing none clears the manifest but keeps the choice, since there is no
// list to check it against.
void PlaybackController::setManifest(std::optional<PlaybackManifest> manifest)
{
    m_currentManifest = std::move(manifest);
    rebaseSubtitlePick();
    notify(); // arms the expiry watchdog while playing
}

// Moves a chosen subtitle file to the current manifest's URLs. A choice of "en" in "vtt" whose URL
// is no longer listed moves to the "en"/"vtt" entry of the new list; if that list has "en" only in
// "srt", the choice is dropped. A media track, or a choice made for another item, is left alone.
void PlaybackController::rebaseSubtitlePick()
{
    if (!m_subtitlePick || !m_subtitlePick->remote || !m_currentManifest
        || m_subtitlePick->itemId != m_queue.current().id())
        return;
    const ManifestSubtitle &picked = *m_subtitlePick->remote;
    for (const ManifestSubtitle &subtitle : m_currentManifest->subtitles()) {
        if (subtitle == picked)
            return;
        if (subtitle.language == picked.language && subtitle.format == picked.format) {
            // The same file, signed anew.
            m_subtitlePick->remote = subtitle;
            // Keeps the rule that a pick has a track only when it has no remote file.
            m_subtitlePick->track.reset();
            return;
        }
    }
    m_subtitlePick.reset();
}

QCoro::Task<void> PlaybackController::setSubtitle(std::optional<QString> track, std::optional<ManifestSubtitle> remote)
{
    // Neither argument means subtitles off. With both given the remote file wins and the track is
    // discarded. The choice is stored before the engine is asked, so it stays chosen even if
    // applying it fails, and that failure reaches the awaiting caller.
    if (!track && !remote)
        m_subtitlePick.reset();
    else
        m_subtitlePick = SubtitlePick{m_queue.current().id(), remote, remote ? std::nullopt : track};
    auto applying = applySubtitle(m_subtitlePick);
    co_await std::move(applying);
}

std::optional<ManifestSubtitle> PlaybackController::selectedSubtitle() const
{
    if (m_subtitlePick && m_subtitlePick->itemId == m_queue.current().id())
        return m_subtitlePick->remote;
    return std::nullopt;
}

// Takes its own copy of the pick, so a choice changed or dropped while the engine works cannot
// pull the data away.
QCoro::Task<void> PlaybackController::applySubtitle(std::optional<SubtitlePick> pick)
{
    if (pick && pick->remote) {
        auto loading = m_engine->setSubtitleUri(pick->remote->url, pick->remote->language);
        co_await std::move(loading);
    } else if (pick && pick->track) {
        auto selecting = m_engine->selectSubtitleTrack(*pick->track);
        co_await std::move(selecting);
    } else {
        auto off = m_engine->setSubtitle(std::nullopt);
        co_await std::move(off);
    }
}

// Failures are logged, not thrown: a subtitle that cannot load must not make `reloadVariant()`
// roll back a stream that opened well. Without a stored choice the engine is not touched.
QCoro::Task<void> PlaybackController::reapplySubtitle(QString itemId)
{
    if (!m_subtitlePick)
        co_return;
    if (m_subtitlePick->itemId != itemId) {
        m_subtitlePick.reset(); // a choice never carries over to the next item
        co_return;
    }
    try {
        auto applying = applySubtitle(m_subtitlePick);
        co_await std::move(applying);
    } catch (const std::exception &e) {
        qWarning().noquote() << "subtitle re-apply after reload failed:" << scrubUrls(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<std::optional<PlaybackManifest>> PlaybackController::reResolveCurrentManifest()
{
    if (!m_manifests)
        co_return std::nullopt;
    try {
        auto fetching = m_manifests->service().manifest(m_queue.current().id(), true);
        // Awaited inside the try, so a fetch that fails later is still caught here and becomes "no
        // manifest".
        co_return co_await std::move(fetching);
    } catch (const std::exception &e) {
        qWarning().noquote() << "manifest re-resolve failed:" << scrubUrls(QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

// The result tells whether a swap was started, not whether it succeeded: once the queue has
// changed it returns true even if the reload failed, because the failure is then handled here.
// False means that queue and manifest are untouched and the caller must carry on itself.
QCoro::Task<bool> PlaybackController::swapToReSignedManifest(PlaybackManifest fresh)
{
    const MediaItem item = m_queue.current();
    if (!item.source())
        co_return false;
    const std::optional<PlaybackVariant> variant = fresh.bestFor(streamingQuality(), preferCellularAudio());
    if (!variant)
        co_return false;
    QPointer<PlaybackController> self(this);
    // Play state and position are read before the reload, which replaces the file they describe.
    const bool wasPlaying = m_isPlaying;
    const Duration at = position();
    const MediaItem switched = withStreamUrl(item, variant->url);
    m_queue.replaceCurrent(switched);
    // Must precede the reload: it moves the subtitle choice to the fresh URLs, which
    // `reapplySubtitle()` then uses.
    setManifest(std::move(fresh));
    try {
        auto reloading = reloadSource(*switched.source(), at, speed(), wasPlaying);
        co_await std::move(reloading);
        if (!self)
            co_return true;
        auto reapplying = reapplySubtitle(item.id());
        co_await std::move(reapplying);
    } catch (const std::exception &e) {
        const QString reason = scrubUrls(QString::fromUtf8(e.what()));
        qWarning().noquote() << "re-signed stream swap failed:" << reason;
        // The stream that failed to open is the item's now: the automatic retries take it.
        if (self) {
            m_errors->reportFailure(PlaybackError{reason, PlaybackErrorKind::transient, PlaybackErrorCode::unknown});
            reconcile();
        }
    }
    if (self)
        notify();
    co_return true;
}

QCoro::Task<void> PlaybackController::refreshStaleManifestAndResume()
{
    // The stale manifest's addresses may have expired while paused: play on from a fresh
    // one where playback stopped, or on what is loaded when none comes.
    QPointer<PlaybackController> self(this);
    const QString itemId = m_queue.current().id();
    auto fetching = reResolveCurrentManifest();
    const std::optional<PlaybackManifest> fresh = co_await std::move(fetching);
    // The viewer may have moved on during the fetch; the manifest belongs to the item it was asked
    // for.
    if (!self || m_queue.current().id() != itemId)
        co_return;
    bool swapped = false;
    if (fresh) {
        auto swapping = swapToReSignedManifest(*fresh);
        swapped = co_await std::move(swapping);
    }
    if (!self || swapped)
        co_return;
    // Read after the awaits, so a pause made during the fetch is respected.
    if (m_isPlaying)
        playEngine();
    notify();
}

QCoro::Task<void> PlaybackController::retryManifestBackedPlayback()
{
    // The stream of a manifest-backed item failed; its signed URL may simply have
    // expired. The manifest is resolved again and the item reloaded where it stopped,
    // serialised with every other load; the gates passed when the item started.
    const QString itemId = m_queue.current().id();
    // Captured now, as the transition may have to wait its turn in the command queue.
    const Duration at = position();
    auto submitted = m_commands->submit([this, itemId, at](GenerationToken token) -> QCoro::Task<void> {
        // By the time the transition runs, an earlier one may have changed the item; then there is
        // nothing to retry.
        if (m_queue.current().id() != itemId)
            co_return;
        ManifestResolutionCoordinator::ResolveOptions options{.bypassPremiumGate = true,
                                                              .keepOnFailure = m_currentManifest};
        auto resolving = m_manifests->resolveAndLoad(m_queue.current(), std::move(options),
                                                     [this, token, at] { return loadCurrent(token, at); });
        co_await std::move(resolving);
    });
    co_await submitted;
}

QCoro::Task<void> PlaybackController::upgradeFromManifest(MediaItem item)
{
    QPointer<PlaybackController> self(this);
    ManifestResolution resolution{std::nullopt, item};
    // The refusal is taken out of the handler: a coroutine cannot await inside one.
    std::optional<QString> refusal;
    bool refusedPremium = false;
    try {
        auto resolving = resolveManifestSource(item, streamingQuality(), &m_manifests->service());
        resolution = co_await std::move(resolving);
    } catch (const PlaybackStreamLimitExceeded &) {
        refusal = texts().playbackGateStreamLimitToast;
    } catch (const PlaybackAgeRestricted &) {
        refusal = texts().profileContentBlockedToast;
    } catch (const PlaybackPremiumRequired &) {
        refusedPremium = true;
    }
    // Checked before any refusal is acted on, so a late answer for an item already left cannot
    // stop the one playing now.
    if (!self || m_queue.current().id() != item.id())
        co_return;
    if (refusedPremium) {
        refusePlayback(texts().playbackErrorPremiumTitle, PlaybackErrorCode::premiumBlock);
        co_return;
    }
    if (refusal) {
        refusePlayback(*refusal, PlaybackErrorCode::http4xx);
        co_return;
    }
    // Without a manifest the item simply keeps playing on its own URL.
    if (!resolution.manifest)
        co_return;
    const std::optional<QUrl> playing = embeddedStreamUrl(m_queue.current());
    const std::optional<QUrl> resolved = embeddedStreamUrl(resolution.item);
    if (playing && resolved && !isSameStreamObject(*playing, *resolved)) {
        const Duration at = position();
        m_queue.replaceCurrent(resolution.item);
        auto loading = m_engine->load(*resolution.item.source(), at);
        co_await std::move(loading);
        if (!self || m_queue.current().id() != item.id())
            co_return;
        // The play state is read after the load, so a pause made meanwhile leaves the new stream
        // paused.
        if (m_isPlaying) {
            auto playingOn = m_engine->play();
            co_await std::move(playingOn);
            if (!self)
                co_return;
        }
        setManifest(resolution.manifest);
        co_return;
    }
    // The same object signed anew keeps playing; the earlier of the two expiries is watched.
    setManifest(playing ? manifestForEmbeddedPlayback(*resolution.manifest, *playing) : *resolution.manifest);
}

std::optional<PlaybackVariant> PlaybackController::currentVariant() const
{
    const std::optional<MediaSource> &source = m_queue.current().source();
    if (!m_currentManifest || !source)
        return std::nullopt;
    const std::optional<QUrl> streamed = source->videoUrl() ? source->videoUrl() : source->audioUrl();
    for (const PlaybackVariant &variant : m_currentManifest->variants()) {
        // Whole URLs are compared, so a variant whose signature differs from the source's does not
        // match. The video URL is preferred; audio is used only when there is none.
        if (streamed && variant.url == *streamed)
            return variant;
    }
    return std::nullopt;
}

// The order matters: load at the position, wait for the opening, set the speed, then play. With
// `at` 42 s, speed 1.5 and `play` false, the file opens at 42 s, is set to 1.5 and stays paused.
// Failures are thrown to the caller.
QCoro::Task<void> PlaybackController::reloadSource(MediaSource source, Duration at, double speed, bool play)
{
    // The controller may go while the engine loads or opens (the session ended).
    QPointer<PlaybackController> self(this);
    co_await m_engine->load(source, at);
    if (!self)
        co_return;
    {
        // Its failure to open is the caller's to handle (a quality change puts the
        // previous stream back), not the automatic retries'.
        m_swapOpening = true;
        // The guard clears the flag on a failed opening too, and skips it when the controller is
        // gone.
        const auto reopen = qScopeGuard([self] {
            if (self)
                self->m_swapOpening = false;
        });
        auto opening = m_engine->opened();
        co_await std::move(opening);
    }
    if (!self)
        co_return;
    // A new file starts at normal speed.
    if (speed != 1.0)
        m_engine->setSpeed(speed);
    if (play)
        co_await m_engine->play();
}

QCoro::Task<void> PlaybackController::setQuality(PlaybackVariant variant)
{
    // Only this entry reports a manual change; calling `reloadVariant()` directly does not.
    m_decodeStepDown->onManualQualityChange();
    auto reloading = reloadVariant(std::move(variant));
    co_await std::move(reloading);
}

QCoro::Task<void> PlaybackController::reloadVariant(PlaybackVariant variant)
{
    const MediaItem item = m_queue.current();
    if (!item.source())
        co_return;
    QPointer<PlaybackController> self(this);
    const bool wasPlaying = m_isPlaying;
    const Duration at = position();
    const double rate = speed();
    const MediaItem switched = withStreamUrl(item, variant.url);
    m_queue.replaceCurrent(switched);
    // Kept for later because the rollback has to await, which a catch handler does not allow.
    std::exception_ptr failure;
    try {
        auto reloading = reloadSource(*switched.source(), at, rate, wasPlaying);
        co_await std::move(reloading);
        if (self) {
            auto reapplying = reapplySubtitle(item.id());
            co_await std::move(reapplying);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // If another item became current meanwhile, it is left alone and nothing is rolled back,
    // though the failure is still rethrown.
    if (failure && m_queue.current().id() == item.id()) {
        // Back to the stream that worked, where it was.
        m_queue.replaceCurrent(item);
        // A failed rollback is only logged, so the caller receives the original failure.
        try {
            auto restoring = reloadSource(*item.source(), at, rate, wasPlaying);
            co_await std::move(restoring);
            if (self) {
                auto reapplying = reapplySubtitle(item.id());
                co_await std::move(reapplying);
            }
        } catch (const std::exception &e) {
            qWarning().noquote() << "quality rollback reload failed:" << scrubUrls(QString::fromUtf8(e.what()));
        }
        if (!self)
            co_return;
    }
    notify();
    // Thrown even when the rollback worked: the old stream plays again, but the requested variant
    // does not.
    if (failure)
        std::rethrow_exception(failure);
}

}

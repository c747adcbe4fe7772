// The watchers around what plays, fed on every notification of the controller: decode
// health with its quality step-down, the signed-URL expiry watchdog and the start probe.
#include "PlaybackController.h"

#include "core/playback/decode/DecodeStepDownCoordinator.h"
#include "core/playback/engine/MpvEngine.h"
#include "ExpiryWatchdog.h"
#include "PlaybackStartProbe.h"

namespace zel {

// Builds the three watchers. Their hooks capture this and read the controller's state when called,
// so they follow queue and manifest changes without being rebuilt.
void PlaybackController::createPlaybackWatchers()
{
    // Only libmpv has decode statistics; the properties are read on the UI thread.
    std::optional<MpvDecodeStatsSource> decodeStats;
    // The cast gives null for any other engine and the source stays empty. The captured raw
    // pointer is valid only as long as m_engine keeps this engine.
    if (const auto *mpv = qobject_cast<const MpvEngine *>(m_engine.get()))
        decodeStats.emplace([mpv](const QByteArray &name) { return mpv->readProperty(name); });
    m_decodeStepDown = std::make_unique<DecodeStepDownCoordinator>(
        DecodeStepDownCoordinator::Hooks{
            .currentItem = [this] { return m_queue.current(); },
            .isVideo = [this] { return isVideoContent(); },
            .currentManifest = [this] { return m_currentManifest; },
            .currentVariant = [this] { return currentVariant(); },
            .reload = [this](PlaybackVariant variant) { return reloadVariant(std::move(variant)); },
            .shouldSample = [this] { return m_isPlaying && !isBuffering(); },
        },
        std::move(decodeStats));
    connect(m_decodeStepDown.get(), &ChangeNotifier::changed, this, &PlaybackController::notify);

    // The first function fetches a newly signed manifest, the second puts it in place of the
    // current one.
    m_expiryWatchdog = std::make_unique<ExpiryWatchdog>(
        [this] { return reResolveCurrentManifest(); },
        [this](PlaybackManifest fresh) -> QCoro::Task<void> { co_await swapToReSignedManifest(std::move(fresh)); });
    // The logger is looked up for each sample, so one wired after this point is still used, and an
    // empty one is skipped.
    m_startProbe = std::make_unique<PlaybackStartProbe>([](const PlaybackStartSample &sample) {
        if (const auto &logger = playbackDefaults().startedLogger)
            logger(sample);
    });
    // Every position change reaches the probe together with the play state and item of that
    // moment.
    connect(&m_engine->positionListenable(), &ChangeNotifier::changed, this,
            [this] { m_startProbe->onPosition(position(), m_isPlaying, m_queue.current()); });
}

// Brings the watchers in line with the current state. It may run many times without a change, so
// each call here has to bear repetition.
void PlaybackController::superviseWatchers()
{
    m_decodeStepDown->sync();
    // Paused playback needs no fresh URL; the expiry is watched again on the first notification
    // after a resume.
    if (!m_isPlaying) {
        m_startProbe->onNotPlaying();
        m_expiryWatchdog->stop();
    } else if (m_currentManifest && m_currentManifest->expiresAt()) {
        m_expiryWatchdog->watch(*m_currentManifest);
    } else {
        // Ends a watch left from an earlier item when the current one has no manifest or no expiry
        // time.
        m_expiryWatchdog->stop();
    }
}

std::optional<DecodeStepDownNotice> PlaybackController::decodeStepDownNotice() const
{
    // Asked from the coordinator each time; the controller keeps no copy that could go out of
    // date.
    return m_decodeStepDown->stepDownNotice();
}

std::optional<DecodeStruggleNotice> PlaybackController::decodeStruggleNotice() const
{
    return m_decodeStepDown->struggleNotice();
}

void PlaybackController::dismissDecodeStepDown() { m_decodeStepDown->dismissStepDown(); }

void PlaybackController::dismissDecodeStruggle() { m_decodeStepDown->dismissStruggle(); }

// The coordinator's task is returned as it is, so its result and any exception reach the caller.
QCoro::Task<void> PlaybackController::tryLowerQualityForDecode() { return m_decodeStepDown->tryLowerQuality(); }

QCoro::Task<void> PlaybackController::undoDecodeStepDown() { return m_decodeStepDown->undoStepDown(); }

}

// The controller's remote mode: manifest resolution before loads, the current
// manifest and quality changes.
#include "PlaybackController.h"

#include "core/playback/ManifestResolutionCoordinator.h"
#include "core/playback/PlaybackErrorCoordinator.h"
#include "core/playback/data/EmbeddedSource.h"
#include "core/playback/engine/PlaybackEngine.h"
#include "core/utils/UrlScrubber.h"

#include <QDebug>
#include <QPointer>

namespace zel {

void PlaybackController::createManifestResolution(RemotePlaybackService *service)
{
    if (!service)
        return;
    ManifestResolutionCoordinator::Hooks hooks;
    hooks.currentItem = [this] { return m_queue.current(); };
    hooks.replaceCurrent = [this](const MediaItem &item) { m_queue.replaceCurrent(item); };
    hooks.storeManifest = [this](std::optional<PlaybackManifest> manifest) { m_currentManifest = std::move(manifest); };
    hooks.refuse = [this](const QString &text, PlaybackErrorCode code) { refusePlayback(text, code); };
    hooks.premiumCheck = [this] { return m_premiumCheck(); };
    hooks.texts = [this]() -> const AppLocalizations & { return texts(); };
    hooks.streamingQuality = [this] { return streamingQuality(); };
    m_manifests = std::make_unique<ManifestResolutionCoordinator>(*service, std::move(hooks));
}

void PlaybackController::refusePlayback(const QString &text, PlaybackErrorCode code)
{
    m_isPlaying = false;
    pauseEngine();
    m_errors->setMessage(text, code);
    notify();
}

void PlaybackController::setManifest(std::optional<PlaybackManifest> manifest)
{
    m_currentManifest = std::move(manifest);
    notify();
}

std::optional<PlaybackVariant> PlaybackController::currentVariant() const
{
    const std::optional<MediaSource> &source = m_queue.current().source();
    if (!m_currentManifest || !source)
        return std::nullopt;
    const std::optional<QUrl> streamed = source->videoUrl() ? source->videoUrl() : source->audioUrl();
    for (const PlaybackVariant &variant : m_currentManifest->variants()) {
        if (streamed && variant.url == *streamed)
            return variant;
    }
    return std::nullopt;
}

QCoro::Task<void> PlaybackController::reloadSource(MediaSource source, Duration at, double speed, bool play)
{
    co_await m_engine->load(source, at);
    // A new file starts at normal speed.
    if (speed != 1.0)
        m_engine->setSpeed(speed);
    if (play)
        co_await m_engine->play();
}

QCoro::Task<void> PlaybackController::setQuality(PlaybackVariant variant)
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
    std::exception_ptr failure;
    try {
        auto reloading = reloadSource(*switched.source(), at, rate, wasPlaying);
        co_await std::move(reloading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure && m_queue.current().id() == item.id()) {
        // Back to the stream that worked, where it was.
        m_queue.replaceCurrent(item);
        try {
            auto restoring = reloadSource(*item.source(), at, rate, wasPlaying);
            co_await std::move(restoring);
        } catch (const std::exception &e) {
            qWarning().noquote() << "quality rollback reload failed:" << scrubUrls(QString::fromUtf8(e.what()));
        }
        if (!self)
            co_return;
    }
    notify();
    if (failure)
        std::rethrow_exception(failure);
}

}

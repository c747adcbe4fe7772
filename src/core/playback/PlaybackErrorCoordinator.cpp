#include "PlaybackErrorCoordinator.h"

#include "base/Clock.h"
#include "base/UrlScrubber.h"
#include "core/playback/engine/PlaybackEngine.h"

#include <QDebug>
#include <QPointer>

namespace zel {

PlaybackErrorCoordinator::PlaybackErrorCoordinator(PlaybackEngine &engine, Hooks hooks, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks))
{
    connect(&engine, &PlaybackEngine::errorStream, this, &PlaybackErrorCoordinator::onEngineError);
    connect(&engine, &PlaybackEngine::noticeStream, this, &PlaybackErrorCoordinator::onNotice);
    connect(&engine, &PlaybackEngine::playBlockedStream, this, &PlaybackErrorCoordinator::onPlayBlocked);
}

void PlaybackErrorCoordinator::setMessage(const QString &message, PlaybackErrorCode code)
{
    hold(message, code);
    ++m_errorCount;
}

void PlaybackErrorCoordinator::refuse(const QString &message, PlaybackErrorCode code)
{
    m_reloads.advance();
    m_refusedItem = m_hooks.currentItemId();
    setMessage(message, code);
}

void PlaybackErrorCoordinator::clear()
{
    m_refusedItem.reset();
    m_message.reset();
    m_kind.reset();
    m_code.reset();
    m_reloads.advance();
}

void PlaybackErrorCoordinator::reportDeadStream(const QString &message)
{
    if (m_hooks.isPlaying())
        handleFailure(PlaybackError{message, PlaybackErrorKind::transient, PlaybackErrorCode::timeout}, message);
}

void PlaybackErrorCoordinator::onEngineError(const PlaybackError &error)
{
    // The engine's own text is English and may name the media address: the user reads
    // the localised one, the code keeps what the engine said.
    handleFailure(error, m_hooks.localizations().playbackErrorLoadFailed);
}

void PlaybackErrorCoordinator::handleFailure(const PlaybackError &error, const QString &shown)
{
    if (m_hooks.swapOpening && m_hooks.swapOpening())
        return;
    const std::optional<QString> itemId = m_hooks.currentItemId();
    // Another address of a refused item would be refused as well: nothing is asked again.
    if (m_refusedItem && m_refusedItem == itemId)
        return;
    if (!m_hooks.heldOffline) {
        retryOrGiveUp(error, shown);
        return;
    }
    // The controller's recovery stays out while the service is asked, as it does for a
    // reload: what follows the answer is decided here.
    const GenerationToken token = m_reloads.advance();
    m_pendingReload = token;
    retryUnlessOffline(token, error, shown);
}

QCoro::Task<void> PlaybackErrorCoordinator::retryUnlessOffline(GenerationToken token, PlaybackError error, QString shown)
{
    QPointer<PlaybackErrorCoordinator> self(this);
    auto asking = m_hooks.heldOffline();
    const bool held = co_await std::move(asking);
    // A load since (the user's, or the hold's) replaced the stream that failed.
    if (!self || !token.isCurrent())
        co_return;
    m_pendingReload.reset();
    if (!held)
        retryOrGiveUp(error, shown);
}

void PlaybackErrorCoordinator::retryOrGiveUp(const PlaybackError &error, const QString &shown)
{
    const std::optional<QString> itemId = m_hooks.currentItemId();
    if (m_hooks.isManifestBacked() && m_manifestRetryItem != itemId) {
        m_manifestRetryItem = itemId;
        // The re-resolution reloads the item: the controller's recovery waits for it.
        m_pendingReload = m_reloads.advance();
        runLogged(m_hooks.retryManifestBackedPlayback, "manifest re-resolution after a playback error");
        return;
    }
    if (m_retryItem != itemId) {
        m_retryItem = itemId;
        m_retryCount = 0;
    }
    if (m_retryCount < maxRetries) {
        ++m_retryCount;
        const GenerationToken token = m_reloads.advance();
        m_pendingReload = token;
        reloadAfterPause(token, itemId, m_hooks.lastPosition());
        return;
    }
    if (m_hooks.isPlaying())
        m_hooks.setPlaying(false);
    setMessage(shown, error.code);
    m_hooks.notifyListeners();
    if (m_hooks.gaveUp)
        m_hooks.gaveUp();
}

void PlaybackErrorCoordinator::onNotice(const QString &text)
{
    hold(text, std::nullopt);
    m_hooks.notifyListeners();
}

void PlaybackErrorCoordinator::onPlayBlocked()
{
    if (!m_hooks.isPlaying())
        return;
    m_hooks.setPlaying(false);
    hold(m_hooks.localizations().playbackErrorBlockedByBrowser, std::nullopt);
    m_hooks.notifyListeners();
}

void PlaybackErrorCoordinator::hold(const QString &text, std::optional<PlaybackErrorCode> code)
{
    m_message = scrubUrls(text);
    m_kind = PlaybackErrorKind::transient;
    m_code = code;
    ++m_occurrence;
}

QCoro::Task<void> PlaybackErrorCoordinator::reloadAfterPause(GenerationToken token, std::optional<QString> itemId,
                                                            std::chrono::microseconds at)
{
    QPointer<PlaybackErrorCoordinator> self(this);
    co_await delay(retryDelay);
    // A load since (the user's, or a newer retry's) or another current item makes this
    // reload stale: it would restart whatever plays now.
    if (!self || !token.isCurrent() || m_hooks.currentItemId() != itemId)
        co_return;
    // The stream failed where it stopped, not at its start: resume there.
    // Built outside the co_await: g++ 12 destroys a capturing temporary inside a co_await
    // expression twice, which corrupted the token's shared state.
    auto retry = runLogged([reload = m_hooks.reloadCurrent, token, at] { return reload(token, at); },
                           "automatic playback retry");
    co_await retry;
    if (self)
        m_hooks.notifyListeners();
}

QCoro::Task<void> PlaybackErrorCoordinator::runLogged(std::function<QCoro::Task<void>()> action, const char *what)
{
    // Nobody awaits these: a failure is logged here instead of vanishing with the task.
    // A reload that fails in the engine comes back as a new engine error.
    try {
        co_await action();
    } catch (const std::exception &e) {
        qWarning().noquote() << what << "failed:" << scrubUrls(QString::fromUtf8(e.what()));
    }
}

}

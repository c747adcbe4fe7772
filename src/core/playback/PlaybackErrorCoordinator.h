#pragma once

#include "Generation.h"
#include "l10n/AppLocalizations.h"
#include "PlaybackError.h"

#include <QObject>
#include <QString>
#include <QCoroTask>
#include <chrono>
#include <functional>
#include <optional>

namespace zel {

class PlaybackEngine;

// Decides what an engine failure does before the user sees it: a streamed item first
// asks once whether the service answers at all, and one it does not is held offline
// with nothing retried (a retry could only fail the same way, and would keep the user
// waiting for its time-outs before the offline notice); otherwise the manifest of a
// manifest-backed item is re-resolved once per start of the item (its signed URL may
// simply have expired), then the item is reloaded where the engine last reported it up
// to 3 times, 2 s after each failure, and only then the error is held for the player
// interface. It owns these reloads: the controller's recovery does not reload an item
// while a reload of it is pending here.
// It also holds the engine's notices and the blocked-play message, and the failures
// the controller detects itself. Owned by the playback controller.
class PlaybackErrorCoordinator final : public QObject {
    Q_OBJECT
public:
    static constexpr int maxRetries = 3;
    static constexpr std::chrono::milliseconds retryDelay{2000};

    // The controller's side, called on the UI thread.
    struct Hooks {
        // A manifest service is configured and a manifest is held for the current item.
        std::function<bool()> isManifestBacked;
        std::function<std::optional<QString>()> currentItemId;
        // Re-resolves the manifest and reloads the current item.
        std::function<QCoro::Task<void>()> retryManifestBackedPlayback;
        // Reloads the current item from its own source at the position. The token goes
        // stale when a newer load (the user's play or skip) makes the reload unwanted;
        // the controller checks it again once its serialised transition starts.
        std::function<QCoro::Task<void>(GenerationToken stillWanted, std::chrono::microseconds at)> reloadCurrent;
        // The last position the engine reported, read when the failure arrives.
        std::function<std::chrono::microseconds()> lastPosition;
        std::function<bool()> isPlaying;
        std::function<void(bool)> setPlaying;
        std::function<void()> notifyListeners;
        std::function<const AppLocalizations &()> localizations;
        // A reload of the current stream (a quality change) is opening: its failure is
        // that reload's own, which puts the previous stream back. Absent: never.
        std::function<bool()> swapOpening;
        // The retries are spent and the failure is held. Absent: nothing more happens.
        std::function<void()> gaveUp;
        // Asks once whether the service answers; true when it does not and the item is
        // held offline (or already was). Absent: never held.
        std::function<QCoro::Task<bool>()> heldOffline;
    };

    // Subscribes to the engine's error, notice and blocked-play streams for the life of
    // the coordinator; the engine itself is not kept.
    PlaybackErrorCoordinator(PlaybackEngine &engine, Hooks hooks, QObject *parent = nullptr);

    // Holds a failure the controller detected itself. Does not notify: the caller does.
    void setMessage(const QString &message, PlaybackErrorCode code = PlaybackErrorCode::unknown);
    // The service refused the current item: its text is held, a reload still waiting is
    // cancelled, and the engine's failures of the item are not retried until the next
    // load clears the text. Does not notify: the caller does.
    void refuse(const QString &message, PlaybackErrorCode code);
    // Drops the held text (at every load of the current item). The counters stay, and
    // an automatic reload still waiting for its pause is cancelled: this load replaces it.
    void clear();
    // The controller's dead-stream timer fired: while playing, a transient time-out error.
    void reportDeadStream(const QString &message);
    // A failure the controller detected on the engine's behalf (a stream that ended well
    // before its duration); handled like an engine error.
    void reportFailure(const PlaybackError &error) { onEngineError(error); }
    // An automatic reload of the current item is waiting or running.
    bool isReloading() const { return m_pendingReload && m_pendingReload->isCurrent(); }
    // Grants the manifest re-resolution again (at every start of an item and every step
    // of the queue to another item).
    void forgetManifestRetry() { m_manifestRetryItem.reset(); }

    // The held error or notice; none while nothing is shown.
    const std::optional<QString> &message() const { return m_message; }
    std::optional<PlaybackErrorKind> kind() const { return m_kind; }
    // The held error's code; none for notices.
    std::optional<PlaybackErrorCode> code() const { return m_code; }
    // Errors held since the coordinator was created.
    int errorCount() const { return m_errorCount; }
    // Bumped on every held error or notice, so a repeated identical error shows again.
    int occurrence() const { return m_occurrence; }

private:
    void onEngineError(const PlaybackError &error);
    // The offline ask, then the retries, then `shown` held with the error's code.
    void handleFailure(const PlaybackError &error, const QString &shown);
    QCoro::Task<void> retryUnlessOffline(GenerationToken token, PlaybackError error, QString shown);
    void retryOrGiveUp(const PlaybackError &error, const QString &shown);
    void onNotice(const QString &text);
    void onPlayBlocked();
    void hold(const QString &text, std::optional<PlaybackErrorCode> code);
    QCoro::Task<void> reloadAfterPause(GenerationToken token, std::optional<QString> itemId,
                                       std::chrono::microseconds at);
    static QCoro::Task<void> runLogged(std::function<QCoro::Task<void>()> action, const char *what);

    Hooks m_hooks;
    std::optional<QString> m_message;
    std::optional<PlaybackErrorKind> m_kind;
    std::optional<PlaybackErrorCode> m_code;
    std::optional<QString> m_manifestRetryItem;
    std::optional<QString> m_refusedItem;
    std::optional<QString> m_retryItem;
    int m_retryCount = 0;
    int m_errorCount = 0;
    int m_occurrence = 0;
    GenerationCounter m_reloads; // a newer generation voids a pending automatic reload
    std::optional<GenerationToken> m_pendingReload;
};

}

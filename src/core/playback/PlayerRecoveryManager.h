#pragma once

#include "core/models/MediaItem.h"
#include "PlaybackIntent.h"

#include <QObject>
#include <QString>
#include <QCoroTask>
#include <chrono>
#include <functional>
#include <optional>

namespace zel {

// The result of one reconcile, in this order.
enum class RecoveryOutcome { noop, resumed, advanced, reloaded, sessionRepaired, entitlementLapsed, gaveUp };

// After an engine error, compares what the user wants with what the engine does and
// takes at most one repair action: move on from an item that has effectively ended,
// reload an item that has nothing loaded, resume an item that stopped, or set the intent
// to playing when the engine plays without it. After 3 failed actions in a row it gives
// up until an action succeeds or the user toggles play. Owned by the playback
// controller, which runs reconcile() through its command queue.
class PlayerRecoveryManager final : public QObject {
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;

    static constexpr int failureLimit = 3;
    // An item this close to its end counts as finished.
    static constexpr Duration nearEnd{750'000};

    // The controller's side, called on the UI thread.
    struct Hooks {
        std::function<PlaybackIntent()> intent;
        std::function<bool()> isPlaying;
        std::function<Duration()> position;
        std::function<Duration()> duration;
        // A queue restored at start has not been loaded into the engine yet.
        std::function<bool()> restorePending;
        std::function<std::optional<MediaItem>()> currentItem;
        // The item is premium and the premium check now says no.
        std::function<bool(const MediaItem &)> entitlementLapsed;
        // The controller's play toggle, not user-initiated.
        std::function<QCoro::Task<void>()> resume;
        // Loads the item again at the position (through its manifest when there is a
        // manifest service).
        std::function<QCoro::Task<void>(const MediaItem &, Duration)> reload;
        // The error coordinator already reloads the current item after this error: one
        // error gets at most one reload, so reconcile leaves it to that. Optional.
        std::function<bool()> reloadPending;
        // Moves the queue on after an item that has effectively ended.
        std::function<QCoro::Task<void>()> advance;
        // Sets the intent to playing, notifies and schedules a queue save; may throw.
        std::function<void()> repair;
        // The controller paused on its own (page hidden, overlay collapsed) or holds an error.
        std::function<bool()> holdResume;
        // Diagnostics: the outcome, the item it concerned, and whether the action worked.
        std::function<void(RecoveryOutcome, const std::optional<QString> &itemId, bool success)> report;
    };

    explicit PlayerRecoveryManager(Hooks hooks, QObject *parent = nullptr);

    QCoro::Task<RecoveryOutcome> reconcile();
    // A success elsewhere (the user toggled play): the next failures count from zero.
    void resetFailureCount() { m_failures = 0; }
    int failureCount() const { return m_failures; }

private:
    QCoro::Task<RecoveryOutcome> attempt(RecoveryOutcome outcome, std::optional<QString> itemId,
                                         std::function<QCoro::Task<void>()> action);

    Hooks m_hooks;
    int m_failures = 0;
};

}

/*
 * Tests the recovery cases in a fixed order and stops at the first match: user pause, lapsed
 * entitlement, failure limit, near the end, nothing loaded, stopped, playing without intent.
 * Advance, reload and resume go through attempt(), which turns exceptions into a failed report and
 * keeps the count that the limit reads.
 */
#include "PlayerRecoveryManager.h"

#include <QPointer>

namespace zel {

PlayerRecoveryManager::PlayerRecoveryManager(Hooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks)) {}

QCoro::Task<RecoveryOutcome> PlayerRecoveryManager::reconcile()
{
    // Every decision comes from one snapshot taken before any action.
    const PlaybackIntent intent = m_hooks.intent();
    if (intent == PlaybackIntent::userPaused)
        co_return RecoveryOutcome::noop;

    const std::optional<MediaItem> item = m_hooks.currentItem();
    const std::optional<QString> itemId = item ? std::optional(item->id()) : std::nullopt;
    if (item && m_hooks.entitlementLapsed(*item)) {
        m_hooks.report(RecoveryOutcome::entitlementLapsed, itemId, true);
        co_return RecoveryOutcome::entitlementLapsed;
    }
    // Giving up leaves the count as it is, so later runs stop here too until it is reset.
    if (m_failures >= failureLimit) {
        m_hooks.report(RecoveryOutcome::gaveUp, itemId, false);
        co_return RecoveryOutcome::gaveUp;
    }

    const bool wants = intent == PlaybackIntent::playing;
    const bool playing = m_hooks.isPlaying();
    const Duration duration = m_hooks.duration();
    const Duration position = m_hooks.position();
    const bool restorePending = m_hooks.restorePending();
    const bool holdResume = m_hooks.holdResume();
    // Calling an empty std::function throws, so this optional hook is tested first.
    const bool reloadPending = m_hooks.reloadPending && m_hooks.reloadPending();

    // Each attempt is built in its own statement before it is awaited: g++ 12 destroys a
    // capturing temporary written inside a co_await expression twice.
    if (wants && !playing && duration > Duration::zero() && duration - position <= nearEnd) {
        // A 200 s item at 199.5 s has 0.5 s left, within nearEnd, so the queue advances instead of
        // resuming the last moment.
        auto advancing = attempt(RecoveryOutcome::advanced, itemId, m_hooks.advance);
        co_return co_await std::move(advancing);
    }
    // Nothing loaded (or a restored queue not loaded yet): load the item where it was.
    if (item && !reloadPending
        && ((wants && restorePending) || (duration == Duration::zero() && intent != PlaybackIntent::stopped))) {
        // The lambda owns copies, so the reload goes to the position of the snapshot whatever the
        // engine reports meanwhile.
        auto reloading = attempt(RecoveryOutcome::reloaded, itemId,
                                 [reload = m_hooks.reload, item = *item, position] { return reload(item, position); });
        co_return co_await std::move(reloading);
    }
    if (wants && !playing && duration > Duration::zero() && position < duration) {
        // A held resume is not a failed one: nothing is reported and the count stays.
        if (holdResume)
            co_return RecoveryOutcome::noop;
        auto resuming = attempt(RecoveryOutcome::resumed, itemId, m_hooks.resume);
        co_return co_await std::move(resuming);
    }
    if (playing && !wants) {
        bool repaired = true;
        try {
            m_hooks.repair();
        } catch (const std::exception &) {
            repaired = false;
        }
        m_failures = 0;
        m_hooks.report(RecoveryOutcome::sessionRepaired, itemId, repaired);
        co_return RecoveryOutcome::sessionRepaired;
    }
    co_return RecoveryOutcome::noop;
}

QCoro::Task<RecoveryOutcome> PlayerRecoveryManager::attempt(RecoveryOutcome outcome, std::optional<QString> itemId,
                                                            std::function<QCoro::Task<void>()> action)
{
    // The manager can be destroyed while the action runs; the outcome is then returned without
    // touching the count or the hooks.
    QPointer<PlayerRecoveryManager> self(this);
    bool succeeded = true;
    try {
        auto running = action();
        co_await std::move(running);
    } catch (const std::exception &) {
        succeeded = false;
    }
    if (self) {
        // Three failures in a row reach failureLimit, and the next reconcile() gives up before
        // acting.
        m_failures = succeeded ? 0 : m_failures + 1;
        m_hooks.report(outcome, itemId, succeeded);
    }
    co_return outcome;
}

}

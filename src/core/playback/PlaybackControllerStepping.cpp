// Queue stepping, queue edits and what happens when an item ends.
#include "PlaybackController.h"

#include "core/playback/decode/DecodeStepDownCoordinator.h"
#include "core/playback/engine/PlaybackEngine.h"
#include "core/playback/series/EpisodeAdvanceCoordinator.h"
#include "core/playback/series/LiveEpisodeAdjacency.h"
#include "core/playback/series/SeriesNavigation.h"
#include "PlaybackCommandQueue.h"
#include "PlaybackErrorCoordinator.h"

#include <QPointer>
#include <algorithm>

namespace zel {
namespace {

// Steps until the queue lands on an item that is not blocked, passing over those that
// are; when it lands on none, the queue stays as it was and there is none.
std::optional<MediaItem> stepOntoPlayable(PlaybackQueue &queue, const std::function<std::optional<MediaItem>()> &step,
                                          const std::function<bool(const MediaItem &)> &blocked)
{
    const PlaybackQueue before = queue;
    // Repeat-all refills the queue: after one round every item was offered once.
    const qsizetype round = queue.history().size() + queue.upcoming().size() + 1;
    for (qsizetype tried = 0; tried <= round; ++tried) {
        const std::optional<MediaItem> next = step();
        if (!next)
            break;
        if (!blocked(*next))
            return next;
    }
    queue = before;
    return std::nullopt;
}

}

void PlaybackController::next(bool autoplay)
{
    if (!autoplay)
        supersedePlayRequest();
    maybeAutoQueue();
    advanceOrStop([this, autoplay] { return m_queue.advance(autoplay); }, autoplay);
}

void PlaybackController::previous()
{
    supersedePlayRequest();
    const QList<MediaItem> &behind = m_queue.history();
    const bool playableBehind = std::any_of(behind.cbegin(), behind.cend(), [this](const MediaItem &item) {
        return !isGated(item, item.id() == m_ungatedItemId);
    });
    if (!playableBehind) {
        runDetached(m_engine->seek(Duration::zero()), "restart");
        m_decodeStepDown->onSeek();
        notify();
        return;
    }
    advanceOrStop([this] { return m_queue.back(); }, false);
}

void PlaybackController::advanceOrStop(const QueueStep &step, bool autoplay)
{
    const std::optional<MediaItem> previous = stepQueueEagerly(step, autoplay);
    if (!previous)
        return;
    submitLogged([this, previous = *previous](GenerationToken token) { return loadAfterAdvance(token, previous); });
}

std::optional<MediaItem> PlaybackController::stepQueueEagerly(const QueueStep &step, bool autoplay)
{
    const MediaItem previous = m_queue.current();
    // A step lands only where Play would start: the account's premium and the active
    // profile's maturity gates pass it.
    const std::optional<MediaItem> next = stepOntoPlayable(m_queue, step, [this](const MediaItem &item) {
        return isGated(item, item.id() == m_ungatedItemId);
    });
    if (!next) {
        m_intent = PlaybackIntent::stopped;
        m_isPlaying = false;
        pauseEngine();
        recordLeaving(previous);
        scheduleSave();
        notify();
        return std::nullopt;
    }
    if (next->id() != previous.id())
        m_errors->forgetManifestRetry();
    else
        m_decodeStepDown->onSeek(); // the same item again from its start: earlier windows do not count
    recordLeaving(previous);
    // What comes next (another item, or this one again from its start) has not played.
    m_playedItemId.reset();
    if (autoplay) {
        m_isPlaying = true;
        m_intent = PlaybackIntent::playing;
    }
    notify();
    scheduleSave();
    return previous;
}

void PlaybackController::recordLeaving(const MediaItem &previous)
{
    // Another item in the engine means the leaving one never played there.
    if (m_loadedItemId && *m_loadedItemId != previous.id())
        return;
    if (m_ports.history)
        m_ports.history->recordNow(previous);
}

QCoro::Task<void> PlaybackController::loadAfterAdvance(GenerationToken token, MediaItem previous)
{
    QPointer<PlaybackController> self(this);
    const bool changed = m_queue.current().id() != previous.id();
    try {
        co_await loadCatalogueAwareCurrent(token, Duration::zero());
        if (!self || !token.isCurrent())
            co_return;
        if (changed && m_ports.warmWindow)
            m_ports.warmWindow->refresh();
        if (!m_isPlaying)
            co_return;
        const MediaItem current = m_queue.current();
        if (!hasUrl(current)) {
            pauseEngine();
            m_isPlaying = false;
            notify();
            co_return;
        }
        co_await m_engine->play();
        if (!self)
            co_return;
        if (const auto &logger = playbackDefaults().playStartLogger)
            logger(current);
        if (m_ports.history) {
            m_ports.history->scheduleHeartbeat();
            m_ports.history->reportView(current);
        }
        emit playbackStarted(current);
    } catch (const std::exception &) {
        if (!self || !token.isCurrent())
            co_return;
        stopWithLoadFailure();
    }
}

void PlaybackController::maybeAutoQueue()
{
    const MediaItem &current = m_queue.current();
    // An episode goes on only to its own series' next episode (or what the user queued):
    // a radio pick after the last one would play some other title, or the series itself.
    if (!m_queue.autoQueueEnabled() || m_queue.upcoming().size() > 2 || current.kind() == MediaKind::song
        || current.kind() == MediaKind::album || current.kind() == MediaKind::series)
        return;
    QList<MediaItem> exclude = m_queue.upcoming();
    const QList<MediaItem> &history = m_queue.history();
    for (qsizetype i = history.size() - 1; i >= 0 && i >= history.size() - 5; --i)
        exclude.append(history.at(i));
    const QList<MediaItem> picks = autoQueuePicks(m_premiumCheck(), m_catalogItems(), current, exclude, m_maturityCheck);
    for (const MediaItem &pick : picks)
        m_queue.enqueue(pick);
}

void PlaybackController::onEngineCompleted()
{
    const MediaItem current = m_queue.current();
    if (m_loadedItemId && *m_loadedItemId != current.id()) {
        // The queue already moved on from the item that ended.
        emit itemCompleted(*m_loadedItemId);
        if (m_ports.completion)
            m_ports.completion->itemCompleted(*m_loadedItemId);
        return;
    }
    const Duration total = duration();
    const Duration at = position();
    if (total > Duration::zero() && at < total - completionSlack) {
        // The data stopped, not the item: retry where it stopped.
        m_errors->reportFailure(PlaybackError{texts().playbackErrorLoadFailed, PlaybackErrorKind::transient,
                                              PlaybackErrorCode::network});
        reconcile();
        return;
    }
    m_isPlaying = false;
    const EpisodeAdvanceCoordinator::Decision decision = markEndedAndDecide();
    if (decision.advance == CompletionAdvance::queue)
        next(true);
    else if (decision.advance == CompletionAdvance::episode)
        runDetached(advanceToEpisode(*decision.episode), "playing the next episode");
}

QCoro::Task<void> PlaybackController::advanceToEpisode(MediaItem episode)
{
    auto playing = m_episodeAdvance->playEpisode(std::move(episode));
    co_await std::move(playing);
}

EpisodeAdvanceCoordinator::Decision PlaybackController::markEndedAndDecide()
{
    const QString ended = m_queue.current().id();
    emit itemCompleted(ended);
    if (m_ports.completion)
        m_ports.completion->itemCompleted(ended);
    const EpisodeAdvanceCoordinator::Decision decision = m_episodeAdvance->decideCompletionAdvance();
    if (decision.advance == CompletionAdvance::halt)
        notify();
    return decision;
}

QCoro::Task<void> PlaybackController::advanceQueueForRecovery()
{
    // Runs inside the recovery transition, under its token: nothing is submitted.
    const GenerationToken token = m_recoveryToken.value_or(GenerationCounter().current());
    const EpisodeAdvanceCoordinator::Decision decision = markEndedAndDecide();
    if (decision.advance == CompletionAdvance::episode) {
        auto asking = m_episodeAdvance->passesProfileGate(*decision.episode);
        if (co_await std::move(asking))
            co_await playCore(token, *decision.episode, {});
        co_return;
    }
    if (decision.advance == CompletionAdvance::halt)
        co_return;
    maybeAutoQueue();
    const std::optional<MediaItem> previous = stepQueueEagerly([this] { return m_queue.advance(true); }, true);
    if (previous)
        co_await loadAfterAdvance(token, *previous);
}

void PlaybackController::afterQueueEdit(bool refreshWarmWindow)
{
    if (refreshWarmWindow && m_ports.warmWindow)
        m_ports.warmWindow->refresh();
    notify();
    scheduleSave();
}

void PlaybackController::addToQueue(const MediaItem &item)
{
    m_queue.enqueue(item);
    afterQueueEdit();
}

void PlaybackController::removeFromQueue(qsizetype index)
{
    m_queue.removeAt(index);
    afterQueueEdit();
}

void PlaybackController::setRepeatMode(RepeatMode mode)
{
    m_queue.setRepeatMode(mode);
    afterQueueEdit(false);
}

void PlaybackController::setShuffle(bool on)
{
    m_queue.setShuffle(on);
    afterQueueEdit();
}

QCoro::Task<std::optional<MediaItem>> PlaybackController::playNextEpisode()
{
    co_return co_await m_episodeAdvance->playNextEpisode();
}

QCoro::Task<std::optional<MediaItem>> PlaybackController::playPreviousEpisode()
{
    co_return co_await m_episodeAdvance->playPreviousEpisode();
}

QCoro::Task<void> PlaybackController::locateStartedEpisode(MediaItem item)
{
    // An episode opened outside its series page (a link, the continue list, a restored
    // queue): its series is fetched once, and the player then offers its neighbours.
    if (item.kind() != MediaKind::series || locateEpisode(item.id()))
        co_return;
    QPointer<PlaybackController> self(this);
    auto ensuring = appEpisodeAdjacency().ensureLocatable(item.id());
    const bool located = co_await std::move(ensuring);
    if (self && located && m_queue.current().id() == item.id())
        notify();
}

std::optional<MediaItem> PlaybackController::nextEpisodeItem() const { return m_episodeAdvance->nextEpisodeItem(); }

std::optional<MediaItem> PlaybackController::previousEpisodeItem() const
{
    return m_episodeAdvance->previousEpisodeItem();
}

}

/*
 * Finds the episode beside the current one, asks the profile's verdict on it and plays it.
 * decideCompletionAdvance only answers what should follow and starts nothing; playEpisode does the
 * asking and the playing, and the next and previous calls feed it. The verdict arrives later, so
 * the code behind it first makes sure that the coordinator still exists and that the current item
 * is the same.
 */
#include "EpisodeAdvanceCoordinator.h"

#include "SeriesNavigation.h"

namespace zel {
namespace {

template<typename Step>
std::optional<MediaItem> adjacentEpisodeOf(const MediaItem &current, Step step)
{
    if (current.kind() != MediaKind::series)
        return std::nullopt;
    const auto location = locateEpisode(current.id());
    if (!location)
        return std::nullopt;
    const auto adjacent = step(*location);
    return adjacent ? std::optional(episodeMediaItem(*adjacent)) : std::nullopt;
}

}

EpisodeAdvanceCoordinator::Decision EpisodeAdvanceCoordinator::decideCompletionAdvance() const
{
    // The order of the tests decides: other kinds go to the queue without the autoplay setting
    // being read, and with autoplay off even the last episode halts. An episode with none after it
    // hands over to the queue.
    if (m_hooks.currentItem().kind() != MediaKind::series)
        return {CompletionAdvance::queue, std::nullopt};
    if (!m_hooks.autoplayNext())
        return {CompletionAdvance::halt, std::nullopt};
    auto next = nextEpisodeItem();
    if (!next)
        return {CompletionAdvance::queue, std::nullopt};
    return {CompletionAdvance::episode, std::move(next)};
}

std::optional<MediaItem> EpisodeAdvanceCoordinator::nextEpisodeItem() const
{
    return adjacentEpisodeOf(m_hooks.currentItem(), nextEpisodeLocation);
}

std::optional<MediaItem> EpisodeAdvanceCoordinator::previousEpisodeItem() const
{
    return adjacentEpisodeOf(m_hooks.currentItem(), previousEpisodeLocation);
}

QCoro::Task<std::optional<MediaItem>> EpisodeAdvanceCoordinator::playNextEpisode()
{
    co_return co_await playEpisode(nextEpisodeItem());
}

QCoro::Task<std::optional<MediaItem>> EpisodeAdvanceCoordinator::playPreviousEpisode()
{
    co_return co_await playEpisode(previousEpisodeItem());
}

QCoro::Task<bool> EpisodeAdvanceCoordinator::passesProfileGate(MediaItem episode)
{
    // The local copy keeps the flag readable after the coordinator is gone. It is tested first
    // below, so that m_hooks is not touched in that case.
    const std::shared_ptr<bool> alive = m_alive;
    const QString from = m_hooks.currentItem().id();
    auto asking = m_hooks.verdict(episode);
    const ProfileGateVerdict verdict = co_await std::move(asking);
    if (!*alive || m_hooks.currentItem().id() != from)
        co_return false;
    // Reached only while the same item is current, so a late refusal is not reported to a user who
    // has moved on.
    if (verdict != ProfileGateVerdict::allowed) {
        m_hooks.refused(verdict);
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<MediaItem>> EpisodeAdvanceCoordinator::playEpisode(std::optional<MediaItem> item)
{
    if (!item)
        co_return std::nullopt;
    const std::shared_ptr<bool> alive = m_alive;
    auto asking = passesProfileGate(*item);
    // The flag is tested again here because m_hooks is used next.
    if (!co_await std::move(asking) || !*alive)
        co_return std::nullopt;
    auto playing = m_hooks.play(*item);
    co_await std::move(playing);
    // Answered once the play task has finished; an exception from it reaches the caller instead.
    co_return item;
}

}

#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <functional>
#include <optional>

namespace zel {

// What the end of an item leads to.
enum class CompletionAdvance {
    queue,   // step the play queue as usual
    halt,    // stop at the end of this item
    episode, // play the next episode
};

struct EpisodeAdvanceDecision {
    CompletionAdvance advance = CompletionAdvance::queue;
    std::optional<MediaItem> episode; // with episode only
};

// Decides what follows an episode and plays the adjacent episodes of the current one.
class EpisodeAdvanceCoordinator {
public:
    struct Hooks {
        std::function<MediaItem()> currentItem;
        std::function<QCoro::Task<void>(const MediaItem &)> play;
        // The user's "autoplay next episode" setting.
        std::function<bool()> autoplayNext;
    };

    using Decision = EpisodeAdvanceDecision;

    explicit EpisodeAdvanceCoordinator(Hooks hooks) : m_hooks(std::move(hooks)) {}

    Decision decideCompletionAdvance() const;
    std::optional<MediaItem> nextEpisodeItem() const;
    std::optional<MediaItem> previousEpisodeItem() const;
    // Plays the adjacent episode and answers it; none when there is none.
    QCoro::Task<std::optional<MediaItem>> playNextEpisode();
    QCoro::Task<std::optional<MediaItem>> playPreviousEpisode();

private:
    QCoro::Task<std::optional<MediaItem>> playEpisode(std::optional<MediaItem> item);

    Hooks m_hooks;
};

}

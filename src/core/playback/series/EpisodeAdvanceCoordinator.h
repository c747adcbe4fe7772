#pragma once

#include "core/models/MediaItem.h"
#include "core/models/ProfileGateVerdict.h"

#include <QCoroTask>
#include <functional>
#include <memory>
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
// An episode plays only when the active profile's verdict allows it: a blocked or
// unverified one halts the advance with its notice, as the play gate does.
class EpisodeAdvanceCoordinator {
public:
    struct Hooks {
        std::function<MediaItem()> currentItem;
        std::function<QCoro::Task<void>(const MediaItem &)> play;
        // The user's "autoplay next episode" setting.
        std::function<bool()> autoplayNext;
        std::function<QCoro::Task<ProfileGateVerdict>(const MediaItem &)> verdict;
        // The episode was refused with this verdict (never allowed).
        std::function<void(ProfileGateVerdict)> refused;
    };

    using Decision = EpisodeAdvanceDecision;

    explicit EpisodeAdvanceCoordinator(Hooks hooks) : m_hooks(std::move(hooks)) {}
    ~EpisodeAdvanceCoordinator() { *m_alive = false; }

    Decision decideCompletionAdvance() const;
    std::optional<MediaItem> nextEpisodeItem() const;
    std::optional<MediaItem> previousEpisodeItem() const;
    // Plays the adjacent episode and answers it; none when there is none.
    QCoro::Task<std::optional<MediaItem>> playNextEpisode();
    QCoro::Task<std::optional<MediaItem>> playPreviousEpisode();
    // Asks the profile about the episode; a refusal is reported. False also when the
    // current item changed while it asked (the user moved on).
    QCoro::Task<bool> passesProfileGate(MediaItem episode);
    // Plays the episode when it passes the profile gate; answers it when it played.
    QCoro::Task<std::optional<MediaItem>> playEpisode(std::optional<MediaItem> item);

private:
    Hooks m_hooks;
    // Cleared when the coordinator goes: a verdict answered after that touches nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}

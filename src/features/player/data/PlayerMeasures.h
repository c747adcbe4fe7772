#pragma once

#include "core/models/MediaKind.h"

#include <chrono>
#include <optional>

namespace zel {

// How far the skip buttons and double taps jump for a kind; none for kinds without.
struct PlayerSkipAmounts {
    std::chrono::seconds back{};
    std::chrono::seconds forward{};
};
std::optional<PlayerSkipAmounts> playerSkipAmountsFor(MediaKind kind);

// The gap between the transport row's `buttons` buttons: the room left in `width`
// spread evenly, between 4 and `spacing`; `spacing` when the width is unbounded or
// there is one button.
double transportRowGap(int buttons, double tapTarget, std::optional<double> width, double spacing);
// The row's width without gaps: the play button (56) and the other buttons' targets.
double transportRowNaturalWidth(int buttons, double tapTarget);

// One arrow press on a seek bar: 10 s of a known duration (at most the whole bar),
// otherwise the bar's own step.
double seekBarStep(std::chrono::microseconds duration, double fallback);

// What the full player's seek bar fills of a song: the elapsed whole seconds of the
// duration, so the bar moves as often as a shown time would (once a second), not with
// every position report; 0 while the duration is unknown.
double seekBarFilled(std::chrono::microseconds position, std::chrono::microseconds duration);

// The mini player's pill: the larger of 45 and the tap target (the target at equality).
double miniPlayerPillHeight(double tapTarget);
// The pill with its default padding above and below.
double miniPlayerHeight(double tapTarget);

// The episode cards show as side cards from this width, as one compact chip below it.
constexpr double episodeNavCardsMinWidth = 600;

}

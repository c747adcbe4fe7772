#pragma once

namespace zel {

// The decision behind a swipe that either completes or springs back: the drag moves a
// progress from 0 to 1 across the available extent; on release the swipe completes
// when it went far enough or was flung fast enough toward completion.
class SwipeProgress {
public:
    struct Rule {
        double commitProgress = 0.0;          // completes above this progress
        double commitVelocity = 0.0;          // or above this speed toward completion, px/s
    };

    explicit SwipeProgress(Rule rule) : m_rule(rule) {}

    // A new drag across the given extent (in pixels) starts from zero.
    void begin(double extent);
    // Moves by delta pixels toward completion (negative: back toward the start).
    void update(double delta);
    // Whether the swipe completes when released at this velocity (px/s toward completion).
    bool release(double velocity) const;
    void reset() { m_progress = 0; }

    double progress() const { return m_progress; }

private:
    Rule m_rule;
    double m_extent = 0;
    double m_progress = 0;
};

}

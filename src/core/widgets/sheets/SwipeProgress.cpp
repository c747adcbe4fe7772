/*
 * Adds up drag deltas as a clamped share of the extent and decides on release whether the swipe
 * completes.
 */
#include "SwipeProgress.h"

#include <algorithm>

namespace zel {

void SwipeProgress::begin(double extent)
{
    m_extent = extent;
    m_progress = 0;
}

void SwipeProgress::update(double delta)
{
    // A zero extent would divide by zero, so progress stays put.
    if (m_extent > 0)
        m_progress = std::clamp(m_progress + delta / m_extent, 0.0, 1.0);
}

bool SwipeProgress::release(double velocity) const
{
    return m_progress > m_rule.commitProgress || velocity > m_rule.commitVelocity;
}

}

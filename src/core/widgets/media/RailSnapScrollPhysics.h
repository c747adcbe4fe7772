#pragma once

#include <QtGlobal>

namespace zel {

struct RailSnapTokens {
    // Flings slower than this (pixels per second) just settle on the nearest boundary.
    static constexpr qreal flingTolerance = 50;
    // The drag coefficient of the platform's friction simulation: a fling of velocity v
    // travels v / −ln(drag) before it stops.
    static constexpr qreal friction = 0.135;
};

// Where a mouse fling of a rail comes to rest: on a multiple of the stride (a card plus
// its gap), at least one card further in the fling's direction.
struct RailSnapScrollPhysics {
    qreal stride = 0.0;

    qreal targetFor(qreal position, qreal velocity, qreal maxExtent) const;
};

}

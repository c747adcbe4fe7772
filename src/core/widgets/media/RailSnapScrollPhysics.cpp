/*
 * Projects where a fling would stop and rounds that to a stride boundary within the scroll range;
 * stride must not be zero.
 */
#include "RailSnapScrollPhysics.h"

#include <algorithm>
#include <cmath>

namespace zel {

qreal RailSnapScrollPhysics::targetFor(qreal position, qreal velocity, qreal maxExtent) const
{
    qreal target = 0;
    if (std::abs(velocity) < RailSnapTokens::flingTolerance) {
        target = std::round(position / stride) * stride;
    } else {
        // The logarithm is negative, so this adds distance along the fling: from 300 at 1000 px/s,
        // rest is about 799, and a stride of 220 gives 880.
        const qreal rest = position - velocity / std::log(RailSnapTokens::friction);
        target = std::round(rest / stride) * stride;
        if (velocity > 0)
            target = std::max(target, std::floor(position / stride) * stride + stride);
        else
            target = std::min(target, std::ceil(position / stride) * stride - stride);
    }
    // At the end of the rail the limit wins, even off a boundary.
    return std::clamp<qreal>(target, 0, std::max<qreal>(0, maxExtent));
}

}

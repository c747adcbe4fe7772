/*
 * Builds the outline of a glass surface as a QPainterPath fitted to a rectangle. path() chooses
 * the construction by kind and leaves the blended corners to smoothRoundedRect(), while inflated()
 * gives a copy with adjusted radii for a larger or smaller box.
 */
#include "GlassShape.h"

#include <algorithm>

namespace zel {
namespace {

// A corner that starts further from the vertex than a circular arc and pulls its
// control points in, which approximates the continuous-curvature corner.
constexpr qreal smoothExtent = 1.28;
// Distance of the control points from the vertex, as a share of the corner's extent; a circular
// arc would need about 0.45.
constexpr qreal smoothControl = 0.36;

QPainterPath smoothRoundedRect(const QRectF &r, qreal radius, qreal bottomRadius)
{
    // Each corner stops at half a side, so opposite curves meet but never cross: radius 30 in a
    // box 40 high asks for 38.4 and gets 20.
    const qreal a = std::min({radius * smoothExtent, r.width() / 2, r.height() / 2});
    const qreal c = a * smoothControl;
    const qreal b = std::min({bottomRadius * smoothExtent, r.width() / 2, r.height() / 2});
    const qreal d = b * smoothControl;
    QPainterPath path;
    path.moveTo(r.left() + a, r.top());
    path.lineTo(r.right() - a, r.top());
    path.cubicTo(r.right() - c, r.top(), r.right(), r.top() + c, r.right(), r.top() + a);
    path.lineTo(r.right(), r.bottom() - b);
    path.cubicTo(r.right(), r.bottom() - d, r.right() - d, r.bottom(), r.right() - b, r.bottom());
    path.lineTo(r.left() + b, r.bottom());
    path.cubicTo(r.left() + d, r.bottom(), r.left(), r.bottom() - d, r.left(), r.bottom() - b);
    path.lineTo(r.left(), r.top() + a);
    path.cubicTo(r.left(), r.top() + c, r.left() + c, r.top(), r.left() + a, r.top());
    path.closeSubpath();
    return path;
}

}

QPainterPath GlassShape::path(const QRectF &rect) const
{
    QPainterPath path;
    const qreal half = std::min(rect.width(), rect.height()) / 2;
    switch (m_kind) {
    case Kind::rectangle:
        path.addRect(rect);
        break;
    case Kind::roundedRect:
        path.addRoundedRect(rect, std::min(m_radius, half), std::min(m_radius, half));
        break;
    case Kind::superellipse:
        if (m_radius <= 0 && m_bottomRadius <= 0)
            path.addRect(rect);
        else
            path = smoothRoundedRect(rect, m_radius, m_bottomRadius);
        break;
    case Kind::oval:
        path.addEllipse(rect);
        break;
    case Kind::capsule:
        path.addRoundedRect(rect, half, half);
        break;
    }
    return path;
}

GlassShape GlassShape::inflated(qreal d) const
{
    // Only these kinds store a radius that matters; oval and capsule follow the rectangle, which
    // the caller has to grow itself. A negative d shrinks the radii down to 0 at the least.
    if (m_kind == Kind::roundedRect || m_kind == Kind::superellipse)
        return {m_kind, std::max<qreal>(0, m_radius + d), std::max<qreal>(0, m_bottomRadius + d)};
    return *this;
}

}

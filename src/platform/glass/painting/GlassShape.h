#pragma once

#include <QPainterPath>
#include <QRectF>

namespace zel {

// The outline of a glass surface.
class GlassShape {
public:
    enum class Kind { rectangle, roundedRect, superellipse, oval, capsule };

    static GlassShape rectangle() { return {Kind::rectangle, 0}; }
    static GlassShape rounded(qreal radius) { return {Kind::roundedRect, radius}; }
    // A rounded rectangle whose corners blend into the sides (continuous curvature).
    static GlassShape superellipse(qreal radius) { return {Kind::superellipse, radius}; }
    // A superellipse whose top corners and bottom corners differ (fields joined in a stack).
    static GlassShape verticalSuperellipse(qreal top, qreal bottom) { return {Kind::superellipse, top, bottom}; }
    static GlassShape oval() { return {Kind::oval, 0}; }
    static GlassShape capsule() { return {Kind::capsule, 0}; }

    Kind kind() const { return m_kind; }
    qreal radius() const { return m_radius; }
    qreal bottomRadius() const { return m_bottomRadius; }
    QPainterPath path(const QRectF &rect) const;
    // The same shape grown by d on every side (a ring drawn around a control).
    GlassShape inflated(qreal d) const;

private:
    GlassShape(Kind kind, qreal radius) : GlassShape(kind, radius, radius) {}
    GlassShape(Kind kind, qreal radius, qreal bottomRadius) : m_kind(kind), m_radius(radius), m_bottomRadius(bottomRadius) {}

    Kind m_kind{};
    qreal m_radius = 0.0;
    qreal m_bottomRadius = 0.0;
};

}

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
    static GlassShape oval() { return {Kind::oval, 0}; }
    static GlassShape capsule() { return {Kind::capsule, 0}; }

    Kind kind() const { return m_kind; }
    qreal radius() const { return m_radius; }
    QPainterPath path(const QRectF &rect) const;
    // The same shape grown by d on every side (a ring drawn around a control).
    GlassShape inflated(qreal d) const;

private:
    GlassShape(Kind kind, qreal radius) : m_kind(kind), m_radius(radius) {}

    Kind m_kind;
    qreal m_radius;
};

}

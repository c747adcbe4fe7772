/*
 * Fills a faint white shape, either as a widget of its own or, through the static paint, with a
 * painter the caller already has. paintEvent passes the stored size, shape and radius to that same
 * function, so both ways look alike.
 */
#include "ShimmerPlaceholder.h"

#include "platform/glass/painting/GlassPainter.h"

#include <QPainter>

namespace zel {

ShimmerPlaceholder::ShimmerPlaceholder(qreal width, qreal height, ShimmerShape shape, qreal radius, QWidget *parent)
    : QWidget(parent), m_size(std::max<qreal>(0, width), std::max<qreal>(0, height)), m_shape(shape), m_radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void ShimmerPlaceholder::paint(QPainter &painter, const QRectF &box, ShimmerShape shape, qreal radius)
{
    // The radius counts for a block alone.
    const GlassShape outline = shape == ShimmerShape::circle ? GlassShape::oval()
                               : shape == ShimmerShape::line ? GlassShape::capsule()
                                                             : GlassShape::rounded(radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline.path(box), GlassTheme::withAlpha(Qt::white, ShimmerTokens::fillAlpha));
    painter.restore();
}

QSize ShimmerPlaceholder::sizeHint() const
{
    // Rounded up so the shape is not cut off: 10.2 by 4 gives a widget of 11 by 4.
    return {qCeil(m_size.width()), qCeil(m_size.height())};
}

void ShimmerPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(QPointF(0, 0), m_size), m_shape, m_radius);
}

}

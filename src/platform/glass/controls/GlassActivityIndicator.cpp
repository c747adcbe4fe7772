/*
 * Draws a ring of round-ended spokes whose opacity falls clockwise from the top, using a static
 * routine that the widget's own paintEvent also calls.
 */
#include "GlassActivityIndicator.h"

#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>
#include <cmath>

namespace zel {

using Tokens = GlassActivityIndicatorTokens;

GlassActivityIndicator::GlassActivityIndicator(qreal radius, QWidget *parent) : QWidget(parent), m_radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlassActivityIndicator::paint(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = radius * Tokens::spokeWidthRatio;
    for (int i = 0; i < Tokens::spokes; ++i) {
        // Subtracting a quarter turn puts spoke 0 at twelve o'clock. Of the 8 spokes it is fully
        // opaque, and the last has 0.22 + 0.78 / 8, about 0.32.
        const qreal angle = 2 * M_PI * i / Tokens::spokes - M_PI / 2;
        const qreal fade = Tokens::faintestAlpha + (1 - Tokens::faintestAlpha) * (Tokens::spokes - i) / Tokens::spokes;
        QPen pen(GlassTheme::withAlpha(colour, fade), width, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const QPointF dir(std::cos(angle), std::sin(angle));
        // Stops half a pen width early, so the round cap ends on the radius: 8.9 plus 1.1 for a
        // radius of 10.
        painter.drawLine(centre + dir * radius * Tokens::spokeInnerRatio, centre + dir * (radius - width / 2));
    }
    painter.restore();
}

QSize GlassActivityIndicator::sizeHint() const
{
    const int side = qCeil(m_radius * 2);
    return {side, side};
}

void GlassActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()).center(), m_radius, GlassTheme::of(this).label);
}

}

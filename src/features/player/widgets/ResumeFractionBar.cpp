/*
 * Paints a rounded bar filled up to a fraction, which the constructor clamps once so that painting
 * can use it unchecked.
 */
#include "ResumeFractionBar.h"

#include "platform/glass/GlassTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace zel {

ResumeFractionBar::ResumeFractionBar(double fraction, const QColor &track, int height, qreal radius, QWidget *parent)
    : QWidget(parent), m_fraction(qBound(0.0, fraction, 1.0)), m_track(track), m_height(height), m_radius(radius)
{
    setObjectName(QStringLiteral("resume-fraction-bar"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ResumeFractionBar::sizeHint() const { return {0, m_height}; }

void ResumeFractionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), m_radius, m_radius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), m_track);
    QRectF fill(rect());
    fill.setWidth(width() * m_fraction);
    // Right to left, the fill keeps its width and moves to the other edge: 200 wide at 0.25, it
    // covers 150 to 200 instead of 0 to 50.
    if (layoutDirection() == Qt::RightToLeft)
        fill.moveRight(width());
    painter.fillRect(fill, GlassTheme::of(this).accent);
}

}

/*
 * Draws a progress bar by filling a rounded clip twice, first with the track colour and then with
 * the accent colour over the watched part.
 */
#include "ResumeFractionBar.h"

#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace zel {

// The track function is called on every paint without a check, so it must not be empty.
ResumeFractionBar::ResumeFractionBar(double fraction, Track track, int height, qreal radius, QWidget *parent,
                                     Corners corners)
    : QWidget(parent), m_fraction(qBound(0.0, fraction, 1.0)), m_track(std::move(track)), m_height(height), m_radius(radius),
      m_corners(corners)
{
    setObjectName(QStringLiteral("resume-fraction-bar"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// No width of its own: the expanding policy lets the layout decide it.
QSize ResumeFractionBar::sizeHint() const { return {0, m_height}; }

void ResumeFractionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    if (m_corners == Corners::all) {
        clip.addRoundedRect(rect(), m_radius, m_radius);
    } else {
        // The bottom strip of a box rounded by the radius: the box reaches far enough up
        // that its top corners lie above the bar.
        const qreal reach = std::max<qreal>(height(), 2 * m_radius) + m_radius;
        // With a height of 4 and a radius of 14 the reach is 28 + 14 = 42, so the box runs from
        // -38 to 4 and its top corners end at -24, well above the bar. Only the bottom rounding is
        // left in the strip.
        QPainterPath box;
        box.addRoundedRect(QRectF(0, height() - reach, width(), reach), m_radius, m_radius);
        QPainterPath strip;
        strip.addRect(rect());
        clip = box.intersected(strip);
    }
    painter.setClipPath(clip);
    const GlassTheme theme = GlassTheme::of(this);
    // The colour is asked for at paint time, so it matches the theme used for the fill.
    painter.fillRect(rect(), m_track(theme));
    QRectF fill(rect());
    fill.setWidth(width() * m_fraction);
    if (layoutDirection() == Qt::RightToLeft)
        fill.moveRight(width());
    painter.fillRect(fill, theme.accent);
}

}

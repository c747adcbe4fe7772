/*
 * Paints a rounded track with a fill whose width follows a value from 0 to 1, and keeps the
 * accessible name at the matching percentage.
 */
#include "DownloadProgressBar.h"

#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace zel {

DownloadProgressBar::DownloadProgressBar(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Set here because setValue(0) on a new bar returns early and would leave the name empty.
    setAccessibleName(QStringLiteral("0%"));
}

void DownloadProgressBar::setValue(double value)
{
    // std::clamp would let NaN through; infinities also become 0, not 1.
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    if (clamped == m_value)
        return;
    // Rounds as paintEvent() does and must run before m_value changes. At width 200, going from
    // 0.500 to 0.502 stays at 100 pixels, so only the value and name are updated.
    const bool sameFill = std::lround(width() * clamped) == std::lround(width() * m_value);
    m_value = clamped;
    setAccessibleName(QString::number(std::lround(m_value * 100)) + u'%');
    if (!sameFill)
        update();
}

QSize DownloadProgressBar::sizeHint() const { return {100, DownloadProgressBarTokens::height}; }

void DownloadProgressBar::paintEvent(QPaintEvent *)
{
    using T = DownloadProgressBarTokens;
    const GlassTheme theme = GlassTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), T::radius, T::radius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), GlassTheme::withAlpha(theme.onSurface, T::trackAlpha));
    const int filled = int(std::lround(width() * m_value));
    // Right to left, a fill of 50 in a width of 200 starts at x 150.
    const QRect fill = layoutDirection() == Qt::RightToLeft ? QRect(width() - filled, 0, filled, height())
                                                             : QRect(0, 0, filled, height());
    painter.fillRect(fill, theme.accent);
}

}

/*
 * Paints artwork and then lays a progress bar over its bottom edge.
 */
#include "ResumeArtwork.h"

#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>

namespace zel {

// Clamping keeps the filled part within the track when painting.
ResumeArtwork::ResumeArtwork(double progress, QWidget *parent)
    : ArtworkImage(parent), m_progress(std::clamp(progress, 0.0, 1.0))
{
}

void ResumeArtwork::paintEvent(QPaintEvent *event)
{
    using T = ResumeArtworkTokens;
    ArtworkImage::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The bar is cut to the artwork's own outline, so its ends follow any rounded corners.
    painter.setClipPath(clipPath());
    painter.setPen(Qt::NoPen);
    const QRectF track(0, height() - T::barHeight, width(), T::barHeight);
    painter.fillRect(track, GlassTheme::withAlpha(Qt::white, T::trackAlpha));
    QRectF value = track;
    value.setWidth(track.width() * m_progress);
    // Progress grows from the right here: 0.25 of a width of 320 fills 240 to 320.
    if (layoutDirection() == Qt::RightToLeft)
        value.moveRight(track.right());
    painter.fillRect(value, Qt::white);
}

}

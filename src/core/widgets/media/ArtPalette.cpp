/*
 * Fills a box with the two-colour gradient that an item's seed and the theme pick.
 */
#include "ArtPalette.h"

#include <QLinearGradient>
#include <QPainter>

namespace zel {

void ArtPalette::paint(QPainter &painter, const QRectF &box, qint64 seed, bool darkTheme, Qt::LayoutDirection direction)
{
    const ArtGradient colours = gradientFor(seed, darkTheme);
    const bool rtl = direction == Qt::RightToLeft;
    // Right to left, the diagonal is mirrored and runs from top right to bottom left.
    QLinearGradient gradient(rtl ? box.topRight() : box.topLeft(), rtl ? box.bottomLeft() : box.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(colours.from));
    gradient.setColorAt(1, QColor::fromRgba(colours.to));
    painter.fillRect(box, gradient);
}

}

/*
 * Makes a checkable button of fixed size look like a switch and reports its state to assistive
 * tools; it keeps no state of its own and reads isChecked each time.
 */
#include "GlassSwitch.h"

#include "platform/glass/painting/GlassPainter.h"

#include <QPainter>

namespace zel {

using Tokens = GlassSwitchTokens;

GlassSwitch::GlassSwitch(QWidget *parent) : GlassButtonBase(parent)
{
    setCheckable(true);
    setFixedSize(Tokens::width, Tokens::height);
}

QAccessible::State GlassSwitch::semanticsState() const
{
    QAccessible::State state;
    state.checkable = true;
    state.checked = isChecked();
    return state;
}

void GlassSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const GlassTheme theme = GlassTheme::of(this);
    const QRectF track = QRectF(rect());
    const QColor trackColour = isChecked() ? QColor::fromRgb(Tokens::onTrack) : GlassTheme::withAlpha(theme.onSurface, Tokens::offTrackAlpha);
    GlassPainter::paintSurface(painter, track, GlassShape::capsule(), GlassStyle::flat, theme, trackColour);
    const qreal side = track.height() - 2 * Tokens::thumbInset;
    // On is at the right in left-to-right and at the left in right-to-left, so the two conditions
    // are compared for difference.
    const bool atEnd = isChecked() != (layoutDirection() == Qt::RightToLeft);
    // The thumb is 26 - 4 = 22 wide, so its left edge is at 2 on the left and at 58 - 2 - 22 = 34
    // on the right.
    const qreal x = atEnd ? track.right() - Tokens::thumbInset - side : track.left() + Tokens::thumbInset;
    GlassPainter::paintSurface(painter, QRectF(x, Tokens::thumbInset, side, side), GlassShape::oval(),
                               GlassStyle::flat, theme, Qt::white);
    if (hasFocus())
        GlassPainter::paintInsideBorder(painter, track, GlassShape::capsule(), GlassTheme::withAlpha(theme.onSurface, Tokens::focusAlpha),
                                        Tokens::focusWidth);
}

}

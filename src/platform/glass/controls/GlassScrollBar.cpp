/*
 * Paints a scroll bar as a bare thumb while QScrollBar goes on handling the range, dragging and
 * clicks. Only the thickness and the painting are replaced; the handle's place still comes from
 * the style.
 */
#include "GlassScrollBar.h"

#include "platform/glass/painting/GlassTheme.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QStyleOptionSlider>

namespace zel {

GlassScrollBar::GlassScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Makes Qt repaint the bar when the pointer enters or leaves, which the underMouse test in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
}

QSize GlassScrollBar::sizeHint() const
{
    const QSize base = QScrollBar::sizeHint();
    return orientation() == Qt::Vertical ? QSize(GlassScrollBarTokens::thickness, base.height())
                                         : QSize(base.width(), GlassScrollBarTokens::thickness);
}

void GlassScrollBar::install(QAbstractScrollArea *area)
{
    // The scroll area takes ownership of the new bars and deletes the ones it had, so no pointer
    // to an old bar may be kept across this call.
    area->setVerticalScrollBar(new GlassScrollBar(Qt::Vertical));
    area->setHorizontalScrollBar(new GlassScrollBar(Qt::Horizontal));
}

void GlassScrollBar::paintEvent(QPaintEvent *)
{
    using T = GlassScrollBarTokens;
    // With nothing to scroll the bar stays empty.
    if (maximum() <= minimum())
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRectF handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    const bool vertical = orientation() == Qt::Vertical;
    // Centred across the bar: a handle 10 wide leaves 2 on either side of the thumb of 6.
    const QRectF thumb = vertical ? QRectF(handle.center().x() - T::thumbWidth / 2, handle.top(), T::thumbWidth, handle.height())
                                  : QRectF(handle.left(), handle.center().y() - T::thumbWidth / 2, handle.width(), T::thumbWidth);
    const bool active = isSliderDown() || underMouse();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(GlassTheme::withAlpha(GlassTheme::of(this).onSurface, active ? T::activeAlpha : T::idleAlpha));
    painter.drawRoundedRect(thumb, T::thumbWidth / 2, T::thumbWidth / 2);
}

}

/*
 * Draws a centred row of page dots and turns a mouse release on one of them into a callback with
 * its index. Painting and hit testing both take their geometry from dotBox, so a dot is drawn
 * inside the box that reacts to it. A tap does not move the highlight: whoever receives it has to
 * call setCurrent. Set the count first, because setCurrent clamps to the count in force.
 */
#include "GlassPageDots.h"

#include "platform/glass/painting/GlassTheme.h"

#include <QMouseEvent>
#include <QPainter>

namespace zel {

using PageDotTokens = GlassPageDotsTokens;

GlassPageDots::GlassPageDots(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GlassPageDots::setCount(int count)
{
    m_count = std::max(0, count);
    // A shrinking count pulls the current page along: index 4 of 5 dots becomes 2 when 3 are left.
    // The inner max keeps the upper bound at 0 for an empty row, since std::clamp needs its bounds
    // in order.
    m_current = std::clamp(m_current, 0, std::max(0, m_count - 1));
    updateGeometry();
    update();
}

void GlassPageDots::setCurrent(int current)
{
    m_current = std::clamp(current, 0, std::max(0, m_count - 1));
    update();
}

void GlassPageDots::setOnDotTapped(std::function<void(int)> onDotTapped) { m_onDotTapped = std::move(onDotTapped); }

qreal GlassPageDots::rowWidth() const
{
    if (m_count == 0)
        return 0;
    // Half a gap belongs to each side of a dot, hence the extra gap at the end: three dots take 2
    // * 14 + 21 + 8 = 57.
    return (m_count - 1) * (PageDotTokens::dotSize + PageDotTokens::gap)
           + PageDotTokens::activeDotSize * PageDotTokens::activeWidthFactor + PageDotTokens::gap;
}

QSize GlassPageDots::sizeHint() const { return {qCeil(rowWidth()) + 2 * PageDotTokens::extent / 4, PageDotTokens::extent}; }

QRectF GlassPageDots::dotBox(int index) const
{
    if (index < 0 || index >= m_count)
        return {};
    const qreal start = (width() - rowWidth()) / 2 + PageDotTokens::gap / 2;
    qreal x = start;
    for (int i = 0; i < index; ++i)
        x += (i == m_current ? PageDotTokens::activeDotSize * PageDotTokens::activeWidthFactor : PageDotTokens::dotSize)
             + PageDotTokens::gap;
    const qreal w = index == m_current ? PageDotTokens::activeDotSize * PageDotTokens::activeWidthFactor
                                       : PageDotTokens::dotSize;
    // Widened by half a gap on both sides, neighbouring boxes touch and leave no dead strip
    // between dots.
    QRectF box(x - PageDotTokens::gap / 2, 0, w + PageDotTokens::gap, height());
    if (layoutDirection() == Qt::RightToLeft)
        box.moveLeft(width() - box.right());
    return box;
}

int GlassPageDots::dotAt(const QPointF &point) const
{
    for (int i = 0; i < m_count; ++i)
        if (dotBox(i).contains(point))
            return i;
    return -1;
}

void GlassPageDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const GlassTheme theme = GlassTheme::of(this);
    for (int i = 0; i < m_count; ++i) {
        const bool active = i == m_current;
        const QRectF box = dotBox(i);
        const qreal h = active ? PageDotTokens::activeDotSize : PageDotTokens::dotSize;
        // Takes the gap off again, so the current dot's box of 29 gives a pill of 21.
        const QRectF dot(box.left() + PageDotTokens::gap / 2, (height() - h) / 2, box.width() - PageDotTokens::gap, h);
        painter.setBrush(active ? theme.onSurface : GlassTheme::withAlpha(theme.onSurface, PageDotTokens::inactiveAlpha));
        painter.drawRoundedRect(dot, h / 2, h / 2);
    }
}

void GlassPageDots::mousePressEvent(QMouseEvent *event)
{
    // A press outside every dot goes on to whatever holds the control.
    event->setAccepted(dotAt(event->position()) >= 0);
}

void GlassPageDots::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = dotAt(event->position());
    if (index >= 0 && m_onDotTapped)
        m_onDotTapped(index);
}

}

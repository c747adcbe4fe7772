/*
 * Measures and paints the count pill. The text, size and painting are static functions, so another
 * widget can draw the same pill inside itself; the widget's own hint and paint event go through
 * them too.
 */
#include "CountBadge.h"

#include "core/widgets/KitSupport.h"
#include "platform/glass/painting/GlassPainter.h"

#include <QPainter>

namespace zel {

using Tokens = CountBadgeTokens;

namespace {

QFont badgeFont(const QWidget *context)
{
    // Takes the token size without a text scale, which keeps the pill's size fixed.
    return GlassText::font(context, Tokens::fontSize, QFont::Bold);
}

}

CountBadge::CountBadge(int count, QWidget *parent) : QWidget(parent), m_count(count)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString CountBadge::textFor(int count)
{
    // 99 reads "99" and 100 reads "99+".
    return count > Tokens::maxShown ? QStringLiteral("%1+").arg(Tokens::maxShown) : QString::number(count);
}

QSizeF CountBadge::sizeFor(const QWidget *context, int count)
{
    const QFont font = badgeFont(context);
    // The minimum side keeps short counts from getting narrow: a digit 7 wide needs 7 + 2 * 5 = 17
    // and gets 18.
    return {std::max(Tokens::minSide, GlassText::width(font, textFor(count)) + 2 * Tokens::paddingHorizontal),
            std::max(Tokens::minSide, GlassText::lineHeight(font) + 2 * Tokens::paddingVertical)};
}

void CountBadge::paint(QPainter &painter, const QRectF &box, int count, const QWidget *context)
{
    const QColor fill = destructiveColorOf(context);
    GlassPainter::paintSurface(painter, box, GlassShape::rounded(Tokens::radius), GlassStyle::flat,
                               GlassTheme::of(context), fill);
    // Left to right in any layout, so the plus stays after the digits.
    GlassText::drawLine(painter, box, textFor(count), badgeFont(context), onColorFor(fill), Qt::AlignCenter,
                        Qt::LeftToRight);
}

void CountBadge::setCount(int count)
{
    m_count = count;
    updateGeometry();
    update();
}

QSize CountBadge::sizeHint() const
{
    return sizeFor(this, m_count).toSize();
}

void CountBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_count, this);
}

}

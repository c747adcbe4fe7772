/*
 * Wraps items into lines, with one routine, arrange, serving both measuring and placing.
 * heightForWidth runs it without touching the items, and setGeometry runs it again to move them,
 * so the height asked for matches the lines really made. The layout owns its items until takeAt
 * hands one over.
 */
#include "FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace zel {

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt answers null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize FlowLayout::sizeHint() const
{
    // One line of everything is the width it would like.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        const QSize size = item->sizeHint();
        width += size.width() + (width > 0 ? m_gap : 0);
        height = std::max(height, size.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

QSize FlowLayout::minimumSize() const
{
    // The widest and the tallest single item set the minimum, since every item can stand on a line
    // of its own.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = area.left();
    int y = area.top();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // QRect's right edge is inclusive, hence the + 1: in a width of 100, an item of 46 at x 54
        // still fits and one of 47 wraps. An item wider than the area stays where it is when it
        // already starts a line.
        if (x > area.left() && x + size.width() > area.right() + 1) {
            x = area.left();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply) {
            QRect placed(QPoint(x, y), size);
            // Mirrors within the area: with edges 0 and 99, an item 30 wide at x 0 ends at 29 and
            // moves to 70.
            if (rightToLeft)
                placed.moveLeft(area.left() + area.right() - placed.right());
            item->setGeometry(placed);
        }
        x += size.width() + m_gap;
        lineHeight = std::max(lineHeight, size.height());
    }
    const QMargins margins = contentsMargins();
    return y + lineHeight - rect.top() + margins.bottom();
}

}

/*
 * Keeps widgets only for the indexes whose rectangles lie in or near the visible part of a content
 * widget. All work happens in refresh(), which drops, moves and builds cells; it runs on
 * setCount(), on scrolling, and when the content or an ancestor is shown, moved, resized or given
 * a new parent. The constructor only starts watching and builds nothing, so an owner can connect
 * to cellBuilt afterwards without missing a cell.
 */
#include "VirtualCells.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace zel {

VirtualCells::VirtualCells(QWidget *content, int count, Geometry geometry, Builder builder)
    : QObject(content), m_content(content), m_count(count), m_geometry(std::move(geometry)), m_builder(std::move(builder))
{
    content->installEventFilter(this);
    watchAncestors();
}

void VirtualCells::setCount(int count)
{
    m_count = count;
    refresh();
}

QList<int> VirtualCells::builtIndexes() const
{
    QList<int> indexes = m_cells.keys();
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

// The geometry callback works as if left-to-right; this mirrors it when needed. In content 660
// wide, a box of 200 at x 10 moves to x 450.
QRect VirtualCells::placed(int index) const
{
    return QStyle::visualRect(m_content->layoutDirection(), m_content->rect(), m_geometry(index));
}

// The part of the content inside every ancestor's rectangle. Unlike visibleRegion(), a
// layer over the page (the full player) does not count: covered cells are still wanted
// when it goes, and nothing else would build them again.
QRect VirtualCells::inView() const
{
    QRect area = m_content->rect();
    // Each ancestor's rectangle is brought into content coordinates: with the content scrolled by
    // 400, the viewport's left edge lands at 400.
    for (const QWidget *ancestor = m_content->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        area &= QRect(m_content->mapFrom(ancestor, QPoint(0, 0)), ancestor->size());
    return area;
}

void VirtualCells::refresh()
{
    // Placing or building a cell can lead back here, and a nested run would change m_cells under
    // the loops below.
    if (m_refreshing)
        return;
    m_refreshing = true;
    // While hidden, cells in range stay as they are: the show brings another refresh.
    const bool shown = m_content->isVisible();
    const QRect visible = shown ? inView() : QRect();
    const int extent = VirtualCellsTokens::cacheExtent;
    // An empty view must stay empty: widened by the extent, it would build cells for content that
    // is out of sight.
    const QRect wanted = visible.isEmpty() ? QRect() : visible.adjusted(-extent, -extent, extent, extent);
    QWidget *focus = QApplication::focusWidget();
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        // The cell with the keyboard focus survives being scrolled away, so focus is not lost; it
        // goes only when its index is past the count.
        const bool holdsFocus = focus && (it.value() == focus || it.value()->isAncestorOf(focus));
        if (it.key() >= m_count || (shown && !placed(it.key()).intersects(wanted) && !holdsFocus)) {
            // Deleted later because this may be running inside one of the cell's own events.
            it.value()->deleteLater();
            it.value()->hide();
            it = m_cells.erase(it);
        } else {
            it.value()->setGeometry(placed(it.key()));
            ++it;
        }
    }
    if (!wanted.isEmpty()) {
        for (int i = 0; i < m_count; ++i) {
            if (m_cells.contains(i))
                continue;
            const QRect box = placed(i);
            if (!box.intersects(wanted))
                continue;
            // The builder must return a widget, as it is used unchecked. Setting the parent leaves
            // it hidden, so it is placed first and then shown.
            QWidget *cell = m_builder(i);
            cell->setParent(m_content);
            cell->setGeometry(box);
            cell->show();
            // Stored before the signal, so builtIndexes() already lists it for the receivers.
            m_cells.insert(i, cell);
            emit cellBuilt(i, cell);
        }
    }
    m_refreshing = false;
}

// Can run repeatedly: old filters are taken off first, and the unique connection keeps a scroll
// bar from calling refresh() twice.
void VirtualCells::watchAncestors()
{
    for (const auto &watched : std::as_const(m_watched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watched.clear();
    for (QWidget *w = m_content->parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
                connect(bar, &QScrollBar::valueChanged, this, &VirtualCells::refresh, Qt::UniqueConnection);
        }
    }
}

bool VirtualCells::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // The chain of ancestors has changed, so it is walked again before the view is measured.
        watchAncestors();
        refresh();
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::LayoutDirectionChange:
        refresh();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}

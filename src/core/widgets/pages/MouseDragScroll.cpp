#include "MouseDragScroll.h"

#include "core/widgets/sheets/DragWatcher.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace zel {
namespace {

void followDrags(QAbstractScrollArea *view, Qt::Orientation axis)
{
    QScrollBar *bar = axis == Qt::Horizontal ? view->horizontalScrollBar() : view->verticalScrollBar();
    auto *watcher = new DragWatcher(view->viewport(), axis, view);
    // Only a view that can move along the axis takes the drag from its children.
    watcher->setStartFilter([bar](QPoint) { return bar->maximum() > bar->minimum(); });
    // Content follows the pointer; a right-to-left view counts its horizontal offset
    // from the right edge.
    const int sign = axis == Qt::Horizontal && view->isRightToLeft() ? 1 : -1;
    QObject::connect(watcher, &DragWatcher::moved, bar,
                     [bar, sign](double delta) { bar->setValue(bar->value() + sign * qRound(delta)); });
}

}

void enableMouseDragScroll(QWidget *root)
{
    QList<QAbstractScrollArea *> views = root->findChildren<QAbstractScrollArea *>();
    if (auto *self = qobject_cast<QAbstractScrollArea *>(root))
        views.prepend(self);
    for (QAbstractScrollArea *view : views) {
        followDrags(view, Qt::Horizontal);
        followDrags(view, Qt::Vertical);
    }
}

}

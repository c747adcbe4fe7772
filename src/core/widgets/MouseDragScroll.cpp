/*
 * Grabs a left-button scroll gesture on the viewports that exist at the call; a view added later
 * needs another call.
 */
#include "MouseDragScroll.h"

#include <QAbstractScrollArea>
#include <QScroller>

namespace zel {

void enableMouseDragScroll(QWidget *root)
{
    QList<QAbstractScrollArea *> views = root->findChildren<QAbstractScrollArea *>();
    // findChildren() returns descendants only, so a root that scrolls is added here.
    if (auto *self = qobject_cast<QAbstractScrollArea *>(root))
        views.prepend(self);
    for (QAbstractScrollArea *view : views)
        QScroller::grabGesture(view->viewport(), QScroller::LeftMouseButtonGesture);
}

}

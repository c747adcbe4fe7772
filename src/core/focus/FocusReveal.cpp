#include "FocusReveal.h"

#include "FocusTree.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>

namespace zel {

FocusReveal::FocusReveal(QWidget *window) : QObject(window) { qApp->installEventFilter(this); }

void FocusReveal::install(QWidget *window)
{
    if (!window->findChild<FocusReveal *>(QString(), Qt::FindDirectChildrenOnly))
        new FocusReveal(window);
}

bool FocusReveal::isInView(const QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !FocusTree::isInside(widget, area->widget()))
            continue;
        const QRect shown(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
        if (!area->viewport()->rect().contains(shown))
            return false;
    }
    // Under the floating downloads button a control is not seen either.
    return !FocusTree::floatingOver(widget);
}

bool FocusReveal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // A pointer press lands on what the user already sees, and a window turning active
    // again finds its page where the user left it: the page stays put.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
        || widget->window() != parent() || isInView(widget))
        return false;
    scrollIntoView(widget);
    return false;
}

}

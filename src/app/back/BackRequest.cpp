/*
 * Carries a back request up the widget tree by synchronous events and reports whether it was
 * taken.
 */
#include "BackRequest.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace zel {

QEvent::Type BackRequestEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool dispatchBackRequest(QWidget *from)
{
    for (QPointer<QWidget> widget = from; widget; widget = widget->parentWidget()) {
        // Each widget gets a new event that starts unaccepted, so the flag read below speaks for
        // this widget alone.
        BackRequestEvent request;
        QCoreApplication::sendEvent(widget, &request);
        if (request.isAccepted())
            return true;
    }
    return false;
}

}

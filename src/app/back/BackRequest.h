#pragma once

#include <QEvent>

class QWidget;

namespace zel {

// A request to go back (Escape, Alt+Left, the mouse's back button). It is offered to a
// widget and then to each of its parents in turn until one accepts it.
class BackRequestEvent : public QEvent {
public:
    BackRequestEvent() : QEvent(eventType()) { setAccepted(false); }
    static QEvent::Type eventType();
};

// Offers a back request from the widget up; answers whether one took it.
bool dispatchBackRequest(QWidget *from);

}

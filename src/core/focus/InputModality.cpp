/*
 * Filters the events of the whole application and reduces them to one state: unknown, keys or
 * pointer.
 */
#include "InputModality.h"

#include "base/ProcessServices.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNativeGestureEvent>

namespace zel {

InputModality::InputModality()
{
    // The application object must exist before the first call to instance().
    QCoreApplication::instance()->installEventFilter(this);
}

InputModality &InputModality::instance()
{
    return ProcessServices::get([] { return std::unique_ptr<InputModality>(new InputModality()); });
}

void InputModality::setKeyDriven(std::optional<bool> keyDriven)
{
    // Compares optionals, so going from unknown to true emits changed() although isKeyDriven() was
    // already true.
    if (m_keyDriven == keyDriven)
        return;
    m_keyDriven = keyDriven;
    emit changed();
}

bool InputModality::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        setKeyDriven(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setKeyDriven(false);
        break;
    case QEvent::NativeGesture:
        // Only the start counts, so later events of a running gesture cannot override a key press.
        if (static_cast<QNativeGestureEvent *>(event)->gestureType() == Qt::BeginNativeGesture)
            setKeyDriven(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}

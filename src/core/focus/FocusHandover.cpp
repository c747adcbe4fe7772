#include "FocusHandover.h"

#include "FocusTree.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace zel {

FocusHandover::FocusHandover(QWidget *area) : m_area(area)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && FocusTree::isInside(focused, area) && !focused->objectName().isEmpty()) {
        m_focused = focused;
        m_name = focused->objectName();
    }
}

FocusHandover::~FocusHandover()
{
    if (m_name.isEmpty() || !m_area)
        return;
    // New widgets show from the event loop: the handover comes after them.
    QTimer::singleShot(0, m_area, [area = m_area, focused = m_focused, name = m_name] {
        if (focused && focused->isVisible())
            return;
        for (QWidget *control : area->findChildren<QWidget *>(name)) {
            if (control != focused && control->isVisible() && control->isEnabled()) {
                control->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    });
}

}

#include "SystemBackInput.h"

#include "BackRequest.h"
#include "core/navigation/PlayerOverlayPresence.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/router/RouterView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>

namespace zel {
SystemBackInput::SystemBackInput(QWidget *window, RouterView &view) : QObject(window), m_window(window), m_view(&view)
{
    // Escape reaches the window only when no widget in front used it.
    window->installEventFilter(this);
    // The mouse's back button means back wherever the pointer is.
    qApp->installEventFilter(this);
    auto *shortcut = new QShortcut(QKeySequence::Back, window);
    connect(shortcut, &QShortcut::activated, this, &SystemBackInput::requestBack);
}

bool SystemBackInput::requestBack()
{
    // A sheet, dialog or menu in front is what back closes first.
    if (m_window && GlassOverlayHost::dismissTopIn(m_window))
        return true;
    // The full player in front closes itself; the page behind it must not move (its
    // history would go back unseen and the player return to the wrong place).
    if (playerOverlayOpen().value()) {
        if (QWidget *focus = QApplication::focusWidget(); focus && m_window && focus->window() == m_window) {
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
            QApplication::sendEvent(focus, &back);
        }
        return true;
    }
    if (m_view && dispatchBackRequest(m_view->currentPage()))
        return true;
    return m_fallback && m_fallback();
}

bool SystemBackInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_window) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
            requestBack();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        auto *target = qobject_cast<QWidget *>(watched);
        if (mouse->button() == Qt::BackButton && target && m_window && target->window() == m_window) {
            requestBack();
            return true;
        }
    }
    return false;
}

}

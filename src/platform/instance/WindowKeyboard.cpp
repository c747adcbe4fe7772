#include "WindowKeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace zel {

namespace {

class NativeWindowWatch : public QObject {
public:
    explicit NativeWindowWatch(QWidget &window)
        : QObject(&window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::WindowDeactivate:
            // The user turning to another window moves the keyboard first; a native
            // window being made anew gives it up while it still has it.
            m_heldWhenReplaced = window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
            break;
        case QEvent::WinIdChange:
            // Sent when the old native window goes and again when the new one is made.
            if (!window->internalWinId())
                break;
            if (m_heldWhenReplaced && window->isVisible())
                window->activateWindow();
            m_heldWhenReplaced = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_heldWhenReplaced = false;
};

}

void holdKeyboard(QWidget &window)
{
    window.activateWindow();
    new NativeWindowWatch(window);
}

}

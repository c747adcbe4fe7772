/*
 * Clears the minimised state before showing, so the window comes back restored.
 */
#include "WindowFront.h"

#include <QWidget>

namespace zel {

void bringToFront(QWidget &window)
{
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

}

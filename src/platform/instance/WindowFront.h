#pragma once

class QWidget;

namespace zel {

// Shows the window, restores it when minimised, and asks the desktop to bring it to
// the front with the keyboard focus.
void bringToFront(QWidget &window);

}

#pragma once

class QWidget;

namespace zel {

// Asks for the keyboard for a window that has just been shown, and again whenever Qt
// makes its native window anew while it held the keyboard (an OpenGL picture needs a
// native window of another kind). A set-up with no window manager, such as a
// television box, hands no window the keyboard otherwise; without it Qt keeps no
// focused control and pages cannot place their focus.
void holdKeyboard(QWidget &window);

}

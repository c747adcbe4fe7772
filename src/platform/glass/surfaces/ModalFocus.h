#pragma once

#include <QList>

class QWidget;

namespace zel {

// Focus for a modal layer of a window (sheet, dialog, menu, the full player): while
// the layer shows, focus stays inside it (Tab cycles through its controls, and focus
// that would go to the window behind is brought back); when it shows, its first
// control takes focus; when it hides, focus returns to the control that had it before.
namespace ModalFocus {

// Makes the widget a modal layer from now on; it takes effect whenever it is shown.
void attach(QWidget *layer);
bool isModal(const QWidget *widget);
// The topmost modal layer showing in the widget's window, or nullptr.
QWidget *topIn(const QWidget *widget);

// The controls of the layer Tab reaches, in tree order.
QList<QWidget *> focusChain(const QWidget *layer);
// Moves focus to the next (or previous) control of the layer, wrapping around.
void cycle(QWidget *layer, bool next);
// Puts focus on the layer's first control (the one marked to take it, when the layer
// shows one); false when it has none yet.
bool focusFirst(QWidget *layer);
// Marks the control that takes first focus in any layer it shows in, instead of the
// first in tree order (the player's play/pause rather than its top bar).
void takeFirstFocus(QWidget *control);

}

}

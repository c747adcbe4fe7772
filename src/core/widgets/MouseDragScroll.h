#pragma once

class QWidget;

namespace zel {

// Lets the scroll views in the widget's subtree (the widget included) be scrolled by
// dragging them with the mouse, as a finger would on a touch screen.
void enableMouseDragScroll(QWidget *root);

}

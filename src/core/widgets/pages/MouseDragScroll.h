#pragma once

class QWidget;

namespace zel {

// Lets the scroll views in the widget's subtree (the widget included) be scrolled by
// dragging them with the mouse, as a finger would on a touch screen. Views that scroll
// by pixels (scroll areas, item views in per-pixel mode) follow the pointer exactly.
void enableMouseDragScroll(QWidget *root);

}

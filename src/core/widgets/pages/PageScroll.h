#pragma once

class QScrollArea;
class QString;
class QWidget;

namespace zel {

// The vertical scroll view of a page: frameless, see-through, no focus of its own (its
// content takes it), resizing what it holds, never scrolling sideways, with the kit's
// scroll bars.
QScrollArea *pageScrollArea(const QString &objectName, QWidget *parent = nullptr);

// Hands the content to the scroll view and turns the content's own background fill off
// again afterwards: setWidget turns it on, which would cover the glass with the palette.
void setScrollContent(QScrollArea *scroll, QWidget *content);

}

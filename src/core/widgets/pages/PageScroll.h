#pragma once

class QScrollArea;
class QString;
class QWidget;

namespace zel {

struct PageScrollTokens {
    // What a page's scroll content leaves free below its last control: the shell's
    // floating downloads button sits in that band when the page is scrolled to its end.
    static constexpr int floatingButtonClearance = 96;
};

// The vertical scroll view of a page: frameless, see-through, no focus of its own (its
// content takes it), resizing what it holds, never scrolling sideways, with the kit's
// scroll bars.
QScrollArea *pageScrollArea(const QString &objectName, QWidget *parent = nullptr);

// Hands the content to the scroll view and turns the content's own background fill off
// again afterwards: setWidget turns it on, which would cover the glass with the palette.
void setScrollContent(QScrollArea *scroll, QWidget *content);

}

/*
 * Wraps a widget of rows in a frameless, vertically scrolling area and fixes its height when it is
 * shown.
 */
#include "PlayerSheetList.h"

#include "core/widgets/pages/PageScroll.h"

namespace zel {

PlayerSheetList::PlayerSheetList(QWidget *rows, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setScrollContent(this, rows);
}

void PlayerSheetList::showEvent(QShowEvent *event)
{
    // Never taller than its rows: the viewport draws nothing below them.
    const int rows = widget() ? widget()->sizeHint().height() : 0;
    // In an 800 pixel window, 600 pixels of rows are cut to 400 and scroll, while 150 stay 150.
    setFixedHeight(qMin(rows, int(window()->height() * PlayerSheetListTokens::maxHeightShare)));
    QScrollArea::showEvent(event);
}

}

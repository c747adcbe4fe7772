/*
 * Wraps a strip in a frameless, see-through scroll area that shows no scroll bars.
 */
#include "ChipStripScroll.h"

#include <QScrollArea>

namespace zel {

QScrollArea *chipStripScroll(QWidget *strip, const QString &objectName, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The strip fills the viewport, yet keeps its minimum size and scrolls when that is larger.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the strip here.
    scroll->setWidget(strip);
    // After setWidget, which turns the widget's own fill back on.
    strip->setAutoFillBackground(false);
    return scroll;
}

}

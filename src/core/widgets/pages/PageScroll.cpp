/*
 * Builds a page's scroll view in two steps: pageScrollArea makes it empty and see-through, and
 * setScrollContent puts the content in.
 */
#include "PageScroll.h"

#include "platform/glass/controls/GlassScrollBar.h"

#include <QScrollArea>

namespace zel {

QScrollArea *pageScrollArea(const QString &objectName, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    // The viewport is a widget of its own, so its fill is turned off apart from the scroll area's.
    scroll->viewport()->setAutoFillBackground(false);
    GlassScrollBar::install(scroll);
    return scroll;
}

void setScrollContent(QScrollArea *scroll, QWidget *content)
{
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
}

}

#include "ChipStripScroll.h"

#include "PageScroll.h"

#include <QScrollArea>

namespace zel {

QScrollArea *chipStripScroll(QWidget *strip, const QString &objectName, QWidget *parent)
{
    // A page's scroll view turned on its side, with no bar either way.
    QScrollArea *scroll = pageScrollArea(objectName, parent);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setScrollContent(scroll, strip);
    return scroll;
}

}

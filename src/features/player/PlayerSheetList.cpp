#include "PlayerSheetList.h"

namespace zel {

PlayerSheetList::PlayerSheetList(QWidget *rows, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    setWidget(rows);
}

QSize PlayerSheetList::sizeHint() const
{
    const QSize rows = widget() ? widget()->sizeHint() : QSize();
    return {rows.width(), qMin(rows.height(), maximumHeight())};
}

void PlayerSheetList::showEvent(QShowEvent *event)
{
    setMaximumHeight(int(window()->height() * PlayerSheetListTokens::maxHeightShare));
    setMinimumHeight(sizeHint().height());
    QScrollArea::showEvent(event);
}

}

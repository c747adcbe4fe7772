/*
 * Swaps a child for a centred activity indicator without changing the space the child takes up.
 */
#include "LoadingSwap.h"

#include "platform/glass/GlassActivityIndicator.h"

#include <QVBoxLayout>

namespace zel {

LoadingSwap::LoadingSwap(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    QSizePolicy policy = child->sizePolicy();
    // Layouts normally give a hidden widget no room; this keeps the child's place, so the
    // surroundings don't jump when loading starts.
    policy.setRetainSizeWhenHidden(true);
    child->setSizePolicy(policy);
    m_indicator = new GlassActivityIndicator(GlassActivityIndicatorTokens::defaultRadius, this);
    m_indicator->hide();
}

void LoadingSwap::setLoading(bool loading)
{
    m_loading = loading;
    m_child->setVisible(!loading);
    m_indicator->setVisible(loading);
    m_indicator->raise();
}

void LoadingSwap::resizeEvent(QResizeEvent *)
{
    const QSize hint = m_indicator->sizeHint();
    // The indicator is outside the layout and is centred by hand: a 20x20 hint in a 100x50 widget
    // lands at (40, 15).
    m_indicator->setGeometry(QRect(QPoint(0, 0), hint).translated(rect().center() - QRect(QPoint(0, 0), hint).center()));
}

}

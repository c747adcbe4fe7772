/*
 * Turns the scroll bar movements of one followed page into a minimized state, signalled only when
 * it flips. followPage picks the scroll area and listens to its vertical bar; each value change
 * becomes a step and an offset for onScrollUpdate, and arriving at the minimum also goes to
 * onScrollEnd.
 */
#include "TabBarHiding.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace zel {
namespace {

// Breadth first, so a page's own scroll area wins over the lists inside it.
QAbstractScrollArea *outermostScrollArea(QWidget *page)
{
    QList<QWidget *> level{page};
    while (!level.isEmpty()) {
        QList<QWidget *> next;
        for (QWidget *widget : std::as_const(level)) {
            // Visibility is judged relative to the page, so an area counts before the page itself
            // is shown, while one on a hidden subpage is passed over.
            if (auto *area = qobject_cast<QAbstractScrollArea *>(widget); area && area->isVisibleTo(page))
                return area;
            next += widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        }
        level = next;
    }
    return nullptr;
}

}

TabBarHiding::TabBarHiding(QObject *parent) : QObject(parent) {}

QAbstractScrollArea *TabBarHiding::followedArea() const { return m_area; }

void TabBarHiding::onScrollUpdate(int delta, int offset)
{
    if (m_accessibleNavigation)
        return;
    // Both limits are exclusive: a step of 5 to offset 49 hides the bar, a step of 4 or an offset
    // of 48 does not. Small steps are not added up.
    if (delta > Tokens::minimumDelta && offset > Tokens::hideAfter)
        setMinimized(true);
    else if (delta < -Tokens::minimumDelta)
        setMinimized(false);
}

void TabBarHiding::onScrollEnd(int offset, int top)
{
    if (offset <= top)
        setMinimized(false);
}

void TabBarHiding::setAccessibleNavigation(bool on)
{
    m_accessibleNavigation = on;
    if (on)
        setMinimized(false);
}

void TabBarHiding::followPage(QWidget *page)
{
    QAbstractScrollArea *area = page ? outermostScrollArea(page) : nullptr;
    if (area == m_area)
        return;
    // The old connection would keep feeding another page's offsets into the shared m_lastOffset.
    disconnect(m_scrolled);
    m_area = area;
    setMinimized(false);
    if (!area)
        return;
    QScrollBar *bar = area->verticalScrollBar();
    // Without this starting point the first step would be measured from the previous page's
    // offset.
    m_lastOffset = bar->value();
    // A desktop scroll (wheel, keys, dragging the bar) arrives as value changes; the
    // top of the range counts as coming to rest there.
    m_scrolled = connect(bar, &QScrollBar::valueChanged, this, [this, bar](int offset) {
        // Going from 3 to 0 is a step of -3, too small to count here; the check for the minimum
        // below still shows the bar.
        onScrollUpdate(offset - m_lastOffset, offset);
        m_lastOffset = offset;
        if (offset <= bar->minimum())
            onScrollEnd(offset, bar->minimum());
    });
}

void TabBarHiding::setMinimized(bool minimized)
{
    if (m_minimized == minimized)
        return;
    m_minimized = minimized;
    emit minimizedChanged(minimized);
}

}

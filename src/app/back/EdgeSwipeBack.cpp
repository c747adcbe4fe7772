/*
 * Turns a horizontal drag from the page's start edge into one step back. The watcher reports
 * start, motion and release, the progress object judges them by the rule, and the history is
 * touched only when a release commits.
 */
#include "EdgeSwipeBack.h"

#include "core/navigation/PlayerOverlayPresence.h"
#include "core/widgets/sheets/DragWatcher.h"

#include <QWidget>

namespace zel {

EdgeSwipeBack::EdgeSwipeBack(QWidget *area, HistoryService &history) : QObject(area), m_area(area), m_history(history)
{
    auto *watcher = new DragWatcher(area, Qt::Horizontal, this);
    watcher->setStartFilter([this](QPoint position) { return isEnabled() && startsAtEdge(position); });
    connect(watcher, &DragWatcher::started, this, [this](double extent) { m_progress.begin(extent); });
    connect(watcher, &DragWatcher::moved, this, [this](double delta) { m_progress.update(towardEnd(delta)); });
    connect(watcher, &DragWatcher::released, this, [this](double velocity) {
        const bool commit = m_progress.release(towardEnd(velocity));
        // Cleared before going back, so code run by the history change finds the swipe already
        // over.
        m_progress.reset();
        if (commit)
            m_history.back();
    });
}

bool EdgeSwipeBack::isEnabled() const { return m_history.canGoBack() && !playerOverlayOpen().value(); }

bool EdgeSwipeBack::startsAtEdge(QPoint position) const
{
    // With a strip of 20 pixels on an area 400 wide, x from 380 starts a swipe here; left to right
    // it is x up to 19.
    if (m_area->layoutDirection() == Qt::RightToLeft)
        return position.x() >= m_area->width() - EdgeSwipeBackTokens::edgeWidth;
    return position.x() < EdgeSwipeBackTokens::edgeWidth;
}

double EdgeSwipeBack::towardEnd(double value) const
{
    // Makes motion away from the start edge positive: a drag of -50 in a right-to-left layout
    // counts as 50.
    return m_area && m_area->layoutDirection() == Qt::RightToLeft ? -value : value;
}

}

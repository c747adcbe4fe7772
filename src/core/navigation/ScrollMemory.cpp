/*
 * Restores a scroll area's offsets from a storage bucket and writes them back as they change.
 * Showing the view schedules attachBucket, which picks the bucket once, reads the saved point and
 * connects the scroll bars. From then on restoreStep and save share m_pendingRestore: nothing is
 * saved until the restore is reached or dropped.
 */
#include "ScrollMemory.h"

#include "LocationBucket.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

namespace zel {

ScrollMemory::ScrollMemory(QAbstractScrollArea *view, QString storageKey, HistoryService &history)
    : QObject(view), m_view(view), m_storageKey(std::move(storageKey)), m_history(history)
{
    view->installEventFilter(this);
    // Wheel and mouse events arrive at the viewport, while the view's own show arrives at the
    // view, so both are watched.
    view->viewport()->installEventFilter(this);
}

bool ScrollMemory::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Once the view is in place and the navigation that shows it has been recorded.
        if (watched == m_view && !m_bucket)
            QTimer::singleShot(0, this, &ScrollMemory::attachBucket);
        break;
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        // The user took over: their position wins over one still being restored.
        m_pendingRestore.reset();
        break;
    default:
        break;
    }
    return false;
}

void ScrollMemory::attachBucket()
{
    // Two shows before the timer fires queue two calls; the second stops here instead of
    // connecting twice.
    if (!m_view || m_bucket)
        return;
    m_bucket = locationBucketOf(m_view, m_history);

    const QVariant saved = m_bucket->read(m_storageKey);
    if (saved.isValid())
        m_pendingRestore = saved.toPoint();
    for (QScrollBar *bar : {m_view->horizontalScrollBar(), m_view->verticalScrollBar()}) {
        // Content often arrives after the view: keep restoring as the range grows.
        connect(bar, &QScrollBar::rangeChanged, this, &ScrollMemory::restoreStep);
        connect(bar, &QScrollBar::valueChanged, this, &ScrollMemory::save);
    }
    restoreStep();
}

void ScrollMemory::restoreStep()
{
    if (!m_pendingRestore || !m_view)
        return;
    m_applying = true;
    m_view->horizontalScrollBar()->setValue(m_pendingRestore->x());
    m_view->verticalScrollBar()->setValue(m_pendingRestore->y());
    m_applying = false;
    const QPoint reached(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value());
    // A saved 900 with a maximum of 400 only reaches 400 and stays pending; once the range grows
    // to 1200, the next step reaches 900 and ends the restore.
    if (reached == *m_pendingRestore)
        m_pendingRestore.reset();
}

void ScrollMemory::save()
{
    // Saving a half-restored position would overwrite the point still being aimed for.
    if (m_applying || m_pendingRestore || !m_view)
        return;
    m_bucket->write(m_storageKey, QPoint(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value()));
}

}

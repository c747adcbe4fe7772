/*
 * Turns mouse events into drags along one axis of an area. A hub filtering the application's
 * events offers presses, moves and releases to the watchers until one takes the event. A watcher
 * goes from idle to pressed to dragging; presses are passed on, so the widget under the pointer
 * reacts as usual until a drag is recognised and cancelPress makes it let go.
 */
#include "DragWatcher.h"

#include "base/Clock.h"
#include "base/ProcessServices.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace zel {

// Presses land on whatever child is under the pointer, so drags are watched application
// wide; one filter serves every watcher rather than each taxing every event of the app.
class DragWatchHub : public QObject {
public:
    static void add(DragWatcher *watcher)
    {
        DragWatchHub &hub = ProcessServices::get([] {
            std::unique_ptr<DragWatchHub> built(new DragWatchHub());
            // Needs qApp, so the QApplication must exist before the first watcher is made.
            qApp->installEventFilter(built.get());
            return built;
        });
        hub.m_watchers.append(watcher);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        // Destroyed watchers leave null pointers behind, which are dropped here at the next mouse
        // event.
        m_watchers.removeAll(nullptr);
        // Newest first, as with event filters: a view inside a page outranks the page.
        const auto watchers = m_watchers;
        // The loop walks a copy and tests each pointer again, because a handler may add or destroy
        // watchers or send events that come back through this filter.
        for (auto it = watchers.crbegin(); it != watchers.crend(); ++it) {
            if (*it && (*it)->offer(watched, event))
                return true;
        }
        return false;
    }

private:
    using QObject::QObject;
    QList<QPointer<DragWatcher>> m_watchers;
};

DragWatcher::DragWatcher(QWidget *area, Qt::Orientation axis, QObject *parent)
    : QObject(parent ? parent : area), m_area(area), m_axis(axis)
{
    DragWatchHub::add(this);
}

bool DragWatcher::inArea(QObject *receiver) const
{
    // The filter also sees events sent to objects that are not widgets, such as windows; those are
    // refused here.
    auto *widget = qobject_cast<QWidget *>(receiver);
    return widget && m_area && (widget == m_area || m_area->isAncestorOf(widget));
}

double DragWatcher::along(QPoint point) const { return m_axis == Qt::Horizontal ? point.x() : point.y(); }

namespace {

// The release speed is that of the pointer over this last stretch of the drag.
constexpr qint64 velocityWindowMs = 100;

}

void DragWatcher::sample(double position)
{
    const qint64 now = appClock().nowMs();
    m_recent.append({now, position});
    m_recent.removeIf([now](const Sample &s) { return now - s.atMs > velocityWindowMs; });
}

// Pixels per second: 30 pixels in 60 ms give 500. A pointer that rests for more than 100 ms before
// the release leaves only the release sample, so the speed is 0.
double DragWatcher::velocity() const
{
    if (m_recent.size() < 2)
        return 0;
    const qint64 elapsed = m_recent.last().atMs - m_recent.first().atMs;
    return elapsed > 0 ? (m_recent.last().position - m_recent.first().position) * 1000.0 / elapsed : 0;
}

void DragWatcher::cancelPress()
{
    if (!m_pressReceiver)
        return;
    // A release outside the widget: it lets go of its pressed state without acting.
    const QPointF outside(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, m_pressReceiver->mapToGlobal(outside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent passes through the hub and back into offer. In the idle phase the release is let
    // through to the widget; while dragging it would be swallowed and reported as the end of the
    // drag. offer leaves the phase idle, so dragging is restored afterwards.
    m_phase = Phase::idle;
    QCoreApplication::sendEvent(m_pressReceiver, &release);
    m_phase = Phase::dragging;
    m_pressReceiver = nullptr;
}

bool DragWatcher::offer(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!inArea(watched))
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();

    if (type == QEvent::MouseButtonPress) {
        // Qt passes an ignored press on to the parent, and the filter sees it again; the idle test
        // keeps the first, innermost receiver.
        if (m_phase == Phase::idle && mouse->button() == Qt::LeftButton
            && (!m_accepts || m_accepts(m_area->mapFromGlobal(global)))) {
            m_phase = Phase::pressed;
            m_pressGlobal = global;
            m_pressReceiver = static_cast<QWidget *>(watched);
        }
        return false;
    }

    if (type == QEvent::MouseMove) {
        if (m_phase == Phase::pressed && (mouse->buttons() & Qt::LeftButton)) {
            const QPoint travelled = global - m_pressGlobal;
            const double along = this->along(travelled);
            const double across = m_axis == Qt::Horizontal ? travelled.y() : travelled.x();
            // With a start distance of 10, 12 along and 5 across starts a drag, while 12 along and
            // 15 across does not. The press stays remembered, so a later move can still start one.
            if (std::abs(along) < QApplication::startDragDistance() || std::abs(along) < std::abs(across))
                return false;
            m_phase = Phase::dragging;
            cancelPress();
            // Counting begins at the press: pressed at 100 and now at 112, started is followed at
            // once by moved(12).
            m_lastPosition = this->along(m_pressGlobal);
            m_recent.clear();
            sample(m_lastPosition);
            emit started(m_axis == Qt::Horizontal ? m_area->width() : m_area->height());
        }
        if (m_phase != Phase::dragging)
            return false;
        const double position = along(global);
        sample(position);
        emit moved(position - m_lastPosition);
        m_lastPosition = position;
        return true;
    }

    // Release.
    const bool wasDragging = m_phase == Phase::dragging;
    m_phase = Phase::idle;
    if (!wasDragging)
        return false;
    sample(along(global));
    emit released(velocity());
    // Swallowed, since the pressed widget already got its release from cancelPress.
    return true;
}

}

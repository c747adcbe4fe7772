/*
 * Recognises a drag along one axis of an area by filtering the application's mouse events. A left
 * press arms the watcher and still reaches the child under it; a move that goes far enough, mainly
 * along the axis, starts the drag. The child then gets a made-up release, later moves are
 * swallowed and reported as steps, and the real release reports the speed. Positions are global,
 * so steps stay right even if a listener moves the area.
 */
#include "DragWatcher.h"

#include "core/utils/Clock.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace zel {

DragWatcher::DragWatcher(QWidget *area, Qt::Orientation axis, QObject *parent)
    : QObject(parent ? parent : area), m_area(area), m_axis(axis)
{
    // Presses land on whatever child is under the pointer, so the watch is application wide.
    qApp->installEventFilter(this);
}

bool DragWatcher::inArea(QObject *receiver) const
{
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
    // The newest sample has age 0 and so survives. With samples at 0, 60 and 150 ms, the last call
    // drops the first (150 > 100) and keeps the second (90).
    m_recent.removeIf([now](const Sample &s) { return now - s.atMs > velocityWindowMs; });
}

// Pixels per second between the oldest and newest kept samples: 30 pixels in 60 ms give 500. Fewer
// than two samples, or no time between them, give 0 rather than a division by zero.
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
    // The made-up release passes through this same filter. In the dragging phase it would be
    // swallowed and reported as the end of the drag; idle lets it reach the widget, and the phase
    // is restored afterwards.
    m_phase = Phase::idle;
    QCoreApplication::sendEvent(m_pressReceiver, &release);
    m_phase = Phase::dragging;
    m_pressReceiver = nullptr;
}

bool DragWatcher::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    if (!inArea(watched))
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();

    if (type == QEvent::MouseButtonPress) {
        // Without an accept callback, a press at any point of the area counts.
        if (m_phase == Phase::idle && m_enabled && mouse->button() == Qt::LeftButton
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
            // With a start distance of 10 on a horizontal axis, (12,5) starts a drag, while
            // (12,15) is mostly vertical and stays a press.
            if (std::abs(along) < QApplication::startDragDistance() || std::abs(along) < std::abs(across))
                return false;
            m_phase = Phase::dragging;
            cancelPress();
            // Measured from the press, so the first step includes the distance spent on
            // recognition: a press at 100 recognised at 112 reports 12.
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
    // Reset before the signal, so a slot already finds the watcher idle.
    m_phase = Phase::idle;
    if (!wasDragging)
        return false;
    sample(along(global));
    emit released(velocity());
    return true;
}

}

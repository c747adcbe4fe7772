#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QWidget;

namespace zel {

class DragWatchHub;

// Watches mouse drags that start inside a widget or any of its children, without
// taking presses and clicks away from them: only once the pointer has moved past the
// drag distance, mostly along the watched axis, does the drag belong to the watcher.
// The widget that took the press then sees it end off target (so a button under the
// pointer is not clicked) and the watcher consumes the rest of the drag. Speeds are
// measured on the app clock.
class DragWatcher : public QObject {
    Q_OBJECT
public:
    DragWatcher(QWidget *area, Qt::Orientation axis, QObject *parent = nullptr);

    // Decides, from the press position in the area's coordinates, whether a drag may
    // start there. By default anywhere.
    void setStartFilter(std::function<bool(QPoint)> accepts) { m_accepts = std::move(accepts); }

signals:
    void started(double extent);        // the area's size along the axis
    void moved(double delta);           // pixels along the axis (right or down positive)
    void released(double velocity);     // px/s along the axis at release

private:
    friend class DragWatchHub;
    // Answers whether the watcher consumed the event.
    bool offer(QObject *receiver, QEvent *event);

    bool inArea(QObject *receiver) const;
    void cancelPress();
    double along(QPoint point) const;
    void sample(double position);
    double velocity() const;

    QPointer<QWidget> m_area;
    Qt::Orientation m_axis{};
    std::function<bool(QPoint)> m_accepts;

    enum class Phase { idle, pressed, dragging } m_phase = Phase::idle;
    QPoint m_pressGlobal;
    QPointer<QWidget> m_pressReceiver;
    double m_lastPosition = 0;
    struct Sample {
        qint64 atMs = 0;
        double position = 0.0;
    };
    QList<Sample> m_recent;  // the pointer's positions over the last moments of the drag
};

}

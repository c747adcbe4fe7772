/*
 * Turns vertical drags into a dismissal: the watcher's signals feed the progress, and place()
 * derives the child's position and opacity from it.
 */
#include "SwipeToDismiss.h"

#include "DragWatcher.h"

#include <QGraphicsOpacityEffect>

namespace zel {

SwipeToDismiss::SwipeToDismiss(QWidget *child, std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent), m_child(child), m_onDismiss(std::move(onDismiss))
{
    m_child->setParent(this);
    auto *watcher = new DragWatcher(this, Qt::Vertical, this);
    connect(watcher, &DragWatcher::started, this, [this](double extent) {
        m_progress.begin(extent);
        place();
    });
    connect(watcher, &DragWatcher::moved, this, [this](double delta) {
        m_progress.update(delta);
        place();
    });
    connect(watcher, &DragWatcher::released, this, &SwipeToDismiss::onReleased);
}

void SwipeToDismiss::resizeEvent(QResizeEvent *) { place(); }

void SwipeToDismiss::onReleased(double velocity)
{
    // Both limits are strict: 200 px down an 800 px drag is exactly 0.25, which returns unless the
    // speed exceeds 700 px/s.
    if (!m_progress.release(velocity)) {
        m_progress.reset();
        place();
        return;
    }
    // The callback may delete this widget, so members are touched afterwards only if the guarded
    // pointer still holds.
    QPointer<SwipeToDismiss> self(this);
    m_onDismiss();
    if (!self)
        return;
    m_progress.reset();
    place();
}

void SwipeToDismiss::place()
{
    const double p = m_progress.progress();
    m_child->setGeometry(0, int(p * height()), width(), height());
    // No effect at rest: a graphics effect would force every frame of the child
    // through an offscreen copy.
    if (p <= 0) {
        m_child->setGraphicsEffect(nullptr);
        return;
    }
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_child->graphicsEffect());
    if (!fade) {
        fade = new QGraphicsOpacityEffect(m_child);
        m_child->setGraphicsEffect(fade);
    }
    // Halfway down, p = 0.5 gives an opacity of 0.8.
    fade->setOpacity(1 - SwipeToDismissTokens::fadeAtEnd * p);
}

}

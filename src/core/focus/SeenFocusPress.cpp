/*
 * Filters the events of a control and of its focus ring. Taking the focus clears the seen flag, a
 * paint of the highlighted ring sets it, and an activation key that arrives while it is clear runs
 * the callback and goes no further.
 */
#include "SeenFocusPress.h"

#include "DpadKeys.h"
#include "FocusFrameOverlay.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace zel {

SeenFocusPress::SeenFocusPress(QWidget *control, std::function<void()> instead)
    : QObject(control), m_control(control), m_instead(std::move(instead))
{
    control->installEventFilter(this);
    watchRing();
}

void SeenFocusPress::install(QWidget *control, std::function<void()> instead)
{
    new SeenFocusPress(control, std::move(instead));
}

void SeenFocusPress::watchRing()
{
    QWidget *ring = FocusFrameOverlay::of(m_control);
    if (ring == m_ring)
        return;
    if (m_ring)
        m_ring->removeEventFilter(this);
    m_ring = ring;
    if (ring)
        ring->installEventFilter(this);
}

bool SeenFocusPress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ring) {
        if (event->type() == QEvent::Paint && FocusFrameOverlay::showsHighlight(m_control))
            m_ringSeen = true;
        return false;
    }
    if (watched != m_control)
        return false;
    if (event->type() == QEvent::FocusIn) {
        m_ringSeen = false;
        // The ring may have been made or replaced since the last focus, so the filter moves to the
        // current one.
        watchRing();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !isDpadActivateKey(static_cast<QKeyEvent *>(event)) || m_ringSeen)
        return false;
    m_instead();
    return true;
}

}

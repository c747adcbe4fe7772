#include "DpadNavInitialFocus.h"

#include "base/Clock.h"
#include "DpadInitialFocus.h"
#include "FocusTree.h"
#include "FrameScheduler.h"

#include <QWidget>

namespace zel {

DpadNavInitialFocus::DpadNavInitialFocus(QWidget *scope, int index, int generation)
    : QObject(scope), m_scope(scope), m_index(index), m_generation(generation)
{
    FocusTree::markScope(scope);
    FrameScheduler::afterNextFrame(this, [this] {
        FrameScheduler::afterNextFrame(this, [this] { request(true); });
    });
    startTimer(true);
}

DpadNavInitialFocus::~DpadNavInitialFocus() = default;

void DpadNavInitialFocus::startTimer(bool onlyIfUnclaimed)
{
    m_timer = appClock().createTimer();
    connect(m_timer.get(), &ClockTimer::timeout, this, [this, onlyIfUnclaimed] { request(onlyIfUnclaimed); });
    m_timer->start(settleDelay);
}

void DpadNavInitialFocus::setGeneration(int generation)
{
    if (generation == m_generation)
        return;
    m_generation = generation;
    FrameScheduler::afterNextFrame(this, [this] { request(false); });
    startTimer(false);
}

void DpadNavInitialFocus::request(bool onlyIfUnclaimed)
{
    if (!m_scope)
        return;
    // The window's own focus, also before the window is the active one (at start-up).
    QWidget *primary = m_scope->window()->focusWidget();
    if (onlyIfUnclaimed && primary && !FocusTree::isScope(primary))
        return;
    const QList<QWidget *> items = FocusTree::traversalDescendants(m_scope);
    if (m_index < 0 || m_index >= items.size())
        return;
    QWidget *item = items.at(m_index);
    if (item->hasFocus() || (primary && FocusTree::isInside(primary, m_scope)))
        return;
    item->setFocus(Qt::OtherFocusReason);
    if (onlyIfUnclaimed)
        DpadInitialFocus::markProvisional(item);
    else
        DpadInitialFocus::clearProvisional();
}

}

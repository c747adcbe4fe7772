/*
 * Puts the focus on one item of a scope, picked by its index in traversal order. Construction and
 * a change of generation each schedule request() by frame and again by timer, so an index with no
 * item yet at the first try gets another. The startup requests give way to a control that already
 * has the focus and to a page still seeking its own.
 */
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
    // Replacing the timer destroys one still running, so a startup timeout cannot fire after a
    // generation change.
    m_timer = appClock().createTimer();
    m_timerPending = ActivityToken(ActivityKind::focus, this);
    connect(m_timer.get(), &ClockTimer::timeout, this, [this, onlyIfUnclaimed] {
        request(onlyIfUnclaimed);
        m_timerPending.release();
    });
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
    QWidget *primary = FocusTree::primaryFocusFor(m_scope);
    // Focus resting on a scope itself still counts as unclaimed.
    if (onlyIfUnclaimed && primary && !FocusTree::isScope(primary))
        return;
    // The page first: its controls may be a frame or two away (a warm start's Home), and
    // a ring drawn here meanwhile would be one the user saw and then lost.
    if (onlyIfUnclaimed && DpadInitialFocus::seekingIn(m_scope->window())) {
        // Asks again every frame while the page seeks, and each time checks anew whether a control
        // has taken the focus.
        FrameScheduler::afterNextFrame(this, [this] { request(true); });
        return;
    }
    const QList<QWidget *> items = FocusTree::traversalDescendants(m_scope);
    if (m_index < 0 || m_index >= items.size())
        return;
    QWidget *item = items.at(m_index);
    // Focus already inside the scope stays put, so the later of two scheduled requests does
    // nothing once the first has succeeded.
    if (item->hasFocus() || (primary && FocusTree::isInside(primary, m_scope)))
        return;
    item->setFocus(Qt::OtherFocusReason);
    if (onlyIfUnclaimed)
        DpadInitialFocus::markProvisional(item, DpadInitialFocus::ProvisionalHold::oncePainted);
    else
        DpadInitialFocus::clearProvisional();
}

}

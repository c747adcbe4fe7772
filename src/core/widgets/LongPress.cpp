/*
 * Adds a long-press action to a widget through an event filter that lives as its child. A left
 * press starts a timer; leaving the widget, releasing or hiding it drops the timer. If the timer
 * runs out, the action runs and the release that follows is swallowed, so the hold does not also
 * count as a click. A context-menu request runs the same action at once.
 */
#include "LongPress.h"

#include "base/Clock.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

namespace zel {
namespace {

// The action may replace or end the long press that runs it; run a copy.
void runLongPressAction(const std::function<void()> &action)
{
    const std::function<void()> copy = action;
    copy();
}

}

void LongPress::attach(QWidget *target, std::function<void()> action)
{
    if (!target)
        return;
    // Keeps one long press per target, so attaching again replaces the action and an empty action
    // just removes it. The search covers direct children, which leaves those of nested widgets
    // alone.
    delete target->findChild<LongPress *>(QString(), Qt::FindDirectChildrenOnly);
    if (action)
        new LongPress(target, std::move(action));
}

LongPress::LongPress(QWidget *target, std::function<void()> action)
    : QObject(target), m_target(target), m_action(std::move(action))
{
    target->installEventFilter(this);
}

LongPress::~LongPress() = default;

void LongPress::fire()
{
    m_fired = true;
    // The release will be swallowed, so the button must be let up here or it would stay pressed.
    if (auto *button = qobject_cast<QAbstractButton *>(m_target))
        button->setDown(false);
    // Comes last because the action may delete this object; no member may be touched after it.
    runLongPressAction(m_action);
}

bool LongPress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click, and it can be held too.
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_target->isEnabled()) {
            m_fired = false;
            // A fresh timer replaces the old one, so each press counts the full delay.
            m_timer = appClock().createTimer();
            connect(m_timer.get(), &ClockTimer::timeout, this, &LongPress::fire);
            m_timer->start(LongPressTokens::delay);
        }
        return false;
    case QEvent::MouseMove:
        // Leaving the widget gives the press up.
        if (m_timer && !m_target->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            m_timer.reset();
        return false;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        m_timer.reset();
        if (m_fired) {
            m_fired = false;
            return true;
        }
        return false;
    case QEvent::ContextMenu:
        if (!m_target->isEnabled())
            return false;
        event->accept();
        // Dropped before the action runs, so the same hold cannot fire it a second time.
        m_timer.reset();
        runLongPressAction(m_action);
        return true;
    case QEvent::Hide:
        m_timer.reset();
        return false;
    default:
        return false;
    }
}

}

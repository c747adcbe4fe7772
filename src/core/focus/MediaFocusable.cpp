/*
 * Turns mouse, key, long-press and accessibility input into two optional callbacks. A left press
 * only sets the pressed state, and the release decides whether it was a tap; leaving the frame or
 * a long press clears that state first, so no activation follows. The same state drives the
 * dimming, through an effect on the child widget or a repaint for a subclass that paints itself.
 */
#include "MediaFocusable.h"

#include "DpadKeys.h"
#include "FocusFrameOverlay.h"
#include "core/widgets/LongPress.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zel {

using Tokens = MediaFocusableTokens;

MediaFocusable::MediaFocusable(QWidget *parent) : QWidget(parent)
{
    GlassSemantics::install();
    // Tab focus only: a mouse click does not give this frame the focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The ring radius is passed as a number, 12 + 4 = 16 by default, so setRadius() has to call
    // this again.
    FocusFrameOverlay::track(this, m_radius + Tokens::frameOutsetRadius);
}

MediaFocusable::~MediaFocusable() = default;

void MediaFocusable::setChild(QWidget *child)
{
    // A widget holds one layout, so the old one must go before a new one can be installed.
    // Deleting it does not delete the previous child widget, which stays a child of this frame.
    delete layout();
    m_child = child;
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(child);
}

void MediaFocusable::setOnActivate(std::function<void()> onActivate) { m_onActivate = std::move(onActivate); }

void MediaFocusable::setOnLongPress(std::function<void()> onLongPress)
{
    m_onLongPress = std::move(onLongPress);
    if (!m_onLongPress) {
        LongPress::attach(this, nullptr);
        return;
    }
    LongPress::attach(this, [this] {
        // Cleared before the callback runs, so the dimming ends and the coming release is not
        // taken for a tap.
        setPressed(false);
        m_onLongPress();
    });
}

void MediaFocusable::setSemanticLabel(const QString &label)
{
    m_label = label;
    GlassSemantics::notifyChanged(this);
}

void MediaFocusable::setSelected(bool selected)
{
    m_selected = selected;
    GlassSemantics::notifyChanged(this);
}

QAccessible::State MediaFocusable::semanticsState() const
{
    QAccessible::State state;
    // Without a call to setSelected() the frame is not selectable at all; after setSelected(false)
    // it is selectable and not selected.
    state.selectable = m_selected.has_value();
    state.selected = m_selected.value_or(false);
    return state;
}

void MediaFocusable::setRadius(qreal radius)
{
    m_radius = radius;
    FocusFrameOverlay::track(this, radius + Tokens::frameOutsetRadius);
}

void MediaFocusable::activate()
{
    if (m_onActivate)
        m_onActivate();
}

QStringList MediaFocusable::semanticsActions() const
{
    QStringList actions;
    if (m_onActivate)
        actions << QAccessibleActionInterface::pressAction();
    if (m_onLongPress)
        actions << QAccessibleActionInterface::showMenuAction();
    return actions;
}

void MediaFocusable::performSemanticsAction(const QString &name)
{
    if (name == QAccessibleActionInterface::pressAction())
        activate();
    else if (name == QAccessibleActionInterface::showMenuAction() && m_onLongPress)
        m_onLongPress();
}

void MediaFocusable::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    if (m_child) {
        if (pressed) {
            // The child owns its effect and deletes it when null is set, so each press needs a new
            // one.
            auto *effect = new QGraphicsOpacityEffect(m_child);
            effect->setOpacity(Tokens::pressedOpacity);
            m_child->setGraphicsEffect(effect);
        } else {
            m_child->setGraphicsEffect(nullptr);
        }
    }
    update();
}

void MediaFocusable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setPressed(true);
}

void MediaFocusable::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging back inside does not press again, so that release does nothing.
    if (m_pressed && !rect().contains(event->position().toPoint()))
        setPressed(false);
}

void MediaFocusable::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // A press that turned long never gets here: its release belongs to the long press.
    const bool tap = m_pressed && rect().contains(event->position().toPoint());
    // Must follow the computation of tap, which reads m_pressed, and precede activate(), so the
    // callback finds the frame already released.
    setPressed(false);
    if (tap)
        activate();
}

void MediaFocusable::keyPressEvent(QKeyEvent *event)
{
    if (isDpadActivateKey(event)) {
        event->accept();
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

}

#include "MediaFocusable.h"

#include "DpadKeys.h"
#include "FocusFrameOverlay.h"
#include "core/utils/Clock.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zel {

using Tokens = MediaFocusableTokens;

MediaFocusable::MediaFocusable(QWidget *parent) : QWidget(parent)
{
    GlassSemantics::install();
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    FocusFrameOverlay::track(this, m_radius + Tokens::frameOutsetRadius);
}

MediaFocusable::~MediaFocusable() = default;

void MediaFocusable::setChild(QWidget *child)
{
    delete layout();
    m_child = child;
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(child);
}

void MediaFocusable::setOnActivate(std::function<void()> onActivate) { m_onActivate = std::move(onActivate); }

void MediaFocusable::setOnLongPress(std::function<void()> onLongPress) { m_onLongPress = std::move(onLongPress); }

void MediaFocusable::setSemanticLabel(const QString &label)
{
    m_label = label;
    GlassSemantics::notifyChanged(this);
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
    m_longPressed = false;
    setPressed(true);
    if (m_onLongPress) {
        m_longPressTimer = appClock().createTimer();
        connect(m_longPressTimer.get(), &ClockTimer::timeout, this, [this] {
            m_longPressed = true;
            setPressed(false);
            m_onLongPress();
        });
        m_longPressTimer->start(Tokens::longPressDelay);
    }
}

void MediaFocusable::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && !rect().contains(event->position().toPoint())) {
        setPressed(false);
        m_longPressTimer.reset();
    }
}

void MediaFocusable::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool tap = m_pressed && !m_longPressed && rect().contains(event->position().toPoint());
    m_longPressTimer.reset();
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

/*
 * Gives pressable controls shared keyboard, focus and accessibility behaviour, and builds a
 * text-only button on it. Activation keys and the accessibility press action both go through
 * click(), so they trigger the same signals as each other. A flag set on key press and cleared on
 * release or on gaining focus separates a new press from a repeated delivery. Changes of scope,
 * font, direction or language pass through event(), which re-measures and repaints.
 */
#include "GlassButtonBase.h"

#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/WidgetScope.h"

#include <QKeyEvent>
#include <QPainter>

namespace zel {

GlassButtonBase::GlassButtonBase(QWidget *parent) : QAbstractButton(parent)
{
    GlassSemantics::install();
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // A toggle changes the state that assistive technologies read, so it is announced however it
    // came about.
    connect(this, &QAbstractButton::toggled, this, [this] { GlassSemantics::notifyChanged(this); });
}

QString GlassButtonBase::semanticsLabel() const
{
    // An explicit accessible name wins over the visible text, which suits buttons that show no
    // text.
    return accessibleName().isEmpty() ? text() : accessibleName();
}

QStringList GlassButtonBase::semanticsActions() const
{
    if (!isEnabled())
        return {};
    return {QAccessibleActionInterface::pressAction()};
}

void GlassButtonBase::performSemanticsAction(const QString &name)
{
    if (name == QAccessibleActionInterface::pressAction())
        click();
}

bool GlassButtonBase::isActivationKey(const QKeyEvent *event) const
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Other modifiers leave the key to the base class, so Ctrl+Enter does not press the
        // button. The keypad's Enter carries KeypadModifier and has to be let through.
        return event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    default:
        return false;
    }
}

void GlassButtonBase::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(event)) {
        event->accept();
        // One press is one activation: the same press arriving again before its release
        // does nothing more. A held key's repeats act, as they are meant to.
        if (m_activationKeyDown && !event->isAutoRepeat())
            return;
        // Set before click(), so a press delivered again while the click's handlers run is already
        // ignored.
        m_activationKeyDown = true;
        if (isEnabled())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void GlassButtonBase::keyReleaseEvent(QKeyEvent *event)
{
    if (isActivationKey(event)) {
        event->accept();
        // A held key can send release events between its repeats; only the real release ends the
        // press.
        if (!event->isAutoRepeat())
            m_activationKeyDown = false;
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void GlassButtonBase::focusInEvent(QFocusEvent *event)
{
    // A release that went to the widget focused meanwhile ended the press elsewhere.
    m_activationKeyDown = false;
    QAbstractButton::focusInEvent(event);
}

bool GlassButtonBase::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == WidgetScope::changeEventType() || type == QEvent::ParentChange || type == QEvent::LayoutDirectionChange
        || type == QEvent::FontChange || type == QEvent::LanguageChange) {
        // Runs before the geometry update, so a subclass can refresh what its size depends on
        // first.
        scopeChanged();
        updateGeometry();
        update();
    }
    return QAbstractButton::event(event);
}

GlassTextButton::GlassTextButton(const QString &text, QWidget *parent) : GlassButtonBase(parent)
{
    setText(text);
}

void GlassTextButton::setFontSize(qreal size)
{
    m_fontSize = size;
    updateGeometry();
    update();
}

void GlassTextButton::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

QFont GlassTextButton::labelFont() const
{
    return GlassText::font(this, TextScale::scaled(this, m_fontSize), QFont::DemiBold);
}

QColor GlassTextButton::labelColour() const
{
    // An unset colour is invalid and falls back to the accent of the current theme, looked up on
    // each call.
    return m_colour.isValid() ? m_colour : GlassTheme::of(this).accent;
}

QSize GlassTextButton::sizeHint() const
{
    const QFont font = labelFont();
    using T = GlassTextButtonTokens;
    // Text is rounded up before padding, so a label 40.3 wide gives 41 + 24 = 65.
    return {qCeil(GlassText::width(font, text())) + 2 * T::paddingHorizontal,
            qCeil(GlassText::lineHeight(font)) + 2 * T::paddingVertical};
}

void GlassTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    using T = GlassTextButtonTokens;
    if (isDown())
        painter.setOpacity(T::pressedOpacity);
    GlassText::drawLine(painter, rect().adjusted(T::paddingHorizontal, 0, -T::paddingHorizontal, 0), text(), labelFont(), labelColour(), Qt::AlignCenter,
                        layoutDirection());
}

}

/*
 * Gives glass-styled buttons their shared keyboard, accessibility and refresh behaviour, plus a
 * plain text button built on it. Activation keys and the accessibility press action both end in
 * click(), so listeners need just the usual clicked() signal. The text button takes its size hint
 * and its painting from the same font, so both follow a change of size or text scale.
 */
#include "GlassButtonBase.h"

#include "GlassPainter.h"
#include "GlassScopes.h"
#include "WidgetScope.h"

#include <QKeyEvent>
#include <QPainter>

namespace zel {

GlassButtonBase::GlassButtonBase(QWidget *parent) : QAbstractButton(parent)
{
    GlassSemantics::install();
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

QString GlassButtonBase::semanticsLabel() const
{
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
        // Keypad Enter arrives with KeypadModifier, so that is let through; Ctrl+Return or
        // Shift+Space goes to the base class.
        return event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    default:
        return false;
    }
}

void GlassButtonBase::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(event)) {
        event->accept();
        if (isEnabled())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void GlassButtonBase::keyReleaseEvent(QKeyEvent *event)
{
    if (isActivationKey(event)) {
        // The press has already clicked, so the release is swallowed before the base class can act
        // on it.
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

bool GlassButtonBase::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == WidgetScope::changeEventType() || type == QEvent::ParentChange || type == QEvent::LayoutDirectionChange
        || type == QEvent::FontChange || type == QEvent::LanguageChange) {
        // Runs before the geometry update, so values refreshed here are in place when the size
        // hint is read again.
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
    // An invalid colour means the theme's accent, so setColour(QColor()) goes back to it.
    return m_colour.isValid() ? m_colour : GlassTheme::of(this).accent;
}

QSize GlassTextButton::sizeHint() const
{
    const QFont font = labelFont();
    // The 24 covers the 12 pixels paintEvent leaves free on either side: a label 40.2 wide asks
    // for 41 + 24 = 65.
    return {qCeil(GlassText::width(font, text())) + 24, qCeil(GlassText::lineHeight(font)) + 20};
}

void GlassTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isDown())
        painter.setOpacity(0.6);
    GlassText::drawLine(painter, rect().adjusted(12, 0, -12, 0), text(), labelFont(), labelColour(), Qt::AlignCenter,
                        layoutDirection());
}

}

#include "GlassTextField.h"

#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/WidgetScope.h"

#include <QPainter>

namespace zel {

using Tokens = GlassTextFieldTokens;

GlassTextField::GlassTextField(const QString &placeholder, QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    // The placeholder is the field's only label: readers name the field by it.
    setAccessibleName(placeholder);
    setFrame(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setTextMargins(Tokens::paddingHorizontal, Tokens::paddingVertical, Tokens::paddingHorizontal, Tokens::paddingVertical);
    applyScope();
}

void GlassTextField::applyScope()
{
    setFont(GlassText::font(this, TextScale::scaled(this, Tokens::textSize), QFont::Normal));
    applyColours();
}

void GlassTextField::applyColours()
{
    // Fields are often built before their page joins the window, where the theme is
    // provided: the colours are taken again whenever the field paints.
    const GlassTheme theme = GlassTheme::of(this);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, theme.onSurface);
    colours.setColor(QPalette::PlaceholderText, GlassTheme::withAlpha(theme.onSurface, Tokens::placeholderAlpha));
    colours.setColor(QPalette::Highlight, GlassTheme::withAlpha(theme.accent, Tokens::selectionAlpha));
    colours.setColor(QPalette::HighlightedText, theme.onSurface);
    setPalette(colours);
}

void GlassTextField::setShape(const GlassShape &shape)
{
    m_shape = shape;
    update();
}

QSize GlassTextField::sizeHint() const
{
    const int line = qCeil(GlassText::lineHeight(font()));
    return {QLineEdit::sizeHint().width(), line + 2 * Tokens::paddingVertical};
}

QSize GlassTextField::minimumSizeHint() const
{
    return {2 * Tokens::paddingHorizontal, sizeHint().height()};
}

bool GlassTextField::event(QEvent *event)
{
    // A moved field or a changed theme or text scale restyles it.
    if (event->type() == WidgetScope::changeEventType() || event->type() == QEvent::ParentChange) {
        applyScope();
        updateGeometry();
    }
    return QLineEdit::event(event);
}

void GlassTextField::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        const GlassTheme theme = GlassTheme::of(this);
        applyColours();
        const GlassShape &shape = m_shape;
        GlassPainter::paintSurface(painter, rect(), shape, GlassStyle::filled, theme);
        if (hasFocus())
            GlassPainter::paintInsideBorder(painter, rect(), shape, theme.accent, Tokens::focusBorderWidth);
    }
    QLineEdit::paintEvent(event);
}

}

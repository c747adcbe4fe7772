/*
 * Draws a text label whose font and colour are worked out again whenever a setter, the surrounding
 * scope, the parent or the inherited font changes. restyle() is the one place that applies them,
 * through the widget's own font and palette. Wrapped text is measured and painted by QLabel; a
 * single line is measured and drawn by GlassText, so its size hints and painting must use the same
 * font.
 */
#include "KitLabel.h"

#include "platform/glass/GlassPainter.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/WidgetScope.h"

#include <QPainter>

namespace zel {

KitLabel::KitLabel(const QString &text, qreal size, QFont::Weight weight, QWidget *parent)
    : QLabel(text, parent), m_size(size), m_weight(weight)
{
    // Markup in the text is shown as written, not interpreted.
    setTextFormat(Qt::PlainText);
    restyle();
}

void KitLabel::setLines(Lines lines)
{
    m_lines = lines;
    setWordWrap(lines == Lines::wrap);
    updateGeometry();
}

void KitLabel::setAlpha(qreal alpha)
{
    m_alpha = alpha;
    restyle();
}

void KitLabel::setColour(const QColor &colour)
{
    m_colour = colour;
    restyle();
}

void KitLabel::setLogicalAlignment(Qt::Alignment alignment)
{
    setAlignment(alignment);
}

void KitLabel::setLetterSpacing(qreal spacing)
{
    m_letterSpacing = spacing;
    restyle();
}

QColor KitLabel::ink() const
{
    // An invalid colour, the initial state, means the theme's on-surface colour.
    return GlassTheme::withAlpha(m_colour.isValid() ? m_colour : GlassTheme::of(this).onSurface, m_alpha);
}

void KitLabel::restyle()
{
    // setFont below raises a FontChange that comes back through event(); the flag stops that from
    // recursing.
    if (m_restyling)
        return;
    m_restyling = true;
    // Asks the parent, since this label's own font is what the previous restyle set.
    QFont f = GlassText::font(parentWidget() ? parentWidget() : this, TextScale::scaled(this, m_size), m_weight);
    if (m_letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, m_letterSpacing);
    setFont(f);
    QPalette p = palette();
    // Serves the wrapped mode, which QLabel paints; the single line takes ink() directly.
    p.setColor(QPalette::WindowText, ink());
    setPalette(p);
    m_restyling = false;
    updateGeometry();
}

QSize KitLabel::sizeHint() const
{
    if (m_lines == Lines::wrap)
        return QLabel::sizeHint();
    return {qCeil(GlassText::width(font(), text())), qCeil(GlassText::lineHeight(font()))};
}

QSize KitLabel::minimumSizeHint() const
{
    if (m_lines == Lines::wrap)
        return QLabel::minimumSizeHint();
    // Zero width lets a layout squeeze a single line below its text width.
    return {0, qCeil(GlassText::lineHeight(font()))};
}

bool KitLabel::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == WidgetScope::changeEventType() || type == QEvent::ParentChange
        || (type == QEvent::FontChange && !m_restyling))
        restyle();
    return QLabel::event(event);
}

void KitLabel::paintEvent(QPaintEvent *event)
{
    if (m_lines == Lines::wrap) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    GlassText::drawLine(painter, contentsRect(), text(), font(), ink(), alignment(), layoutDirection());
}

}

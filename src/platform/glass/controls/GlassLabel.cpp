#include "GlassLabel.h"

#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/WidgetScope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace zel {

namespace {

// Wrapped labels suggest this width before a layout gives them one.
constexpr qreal preferredWrapWidth = 320;
// Faded text stays readable: text in the theme's own colour is never fainter than keeps
// 4.5:1 on the theme's backgrounds and surfaces, in thin glyphs too.
constexpr qreal darkReadableAlpha = 0.66;
constexpr qreal lightReadableAlpha = 0.68;

}

GlassLabel::GlassLabel(const QString &text, qreal size, QFont::Weight weight, QWidget *parent)
    : QWidget(parent), m_text(text), m_size(size), m_weight(weight)
{
    GlassSemantics::install();
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GlassLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    // One line is as high whatever it says: when the layout ignores the width too, new
    // text asks for no new layout, which in a long list would place every row again.
    const bool hintCounts = m_lines == Lines::wrap || sizePolicy().horizontalPolicy() != QSizePolicy::Ignored;
    m_text = text;
    GlassSemantics::notifyChanged(this);
    if (hintCounts)
        updateGeometry();
    update();
}

void GlassLabel::setLines(Lines lines)
{
    m_lines = lines;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(lines == Lines::wrap);
    setSizePolicy(policy);
    updateGeometry();
}

void GlassLabel::setAlpha(qreal alpha)
{
    m_alpha = alpha;
    update();
}

void GlassLabel::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void GlassLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void GlassLabel::setLetterSpacing(qreal spacing)
{
    m_letterSpacing = spacing;
    updateGeometry();
}

QFont GlassLabel::textFont() const
{
    QFont f = GlassText::font(this, TextScale::scaled(this, m_size), m_weight);
    if (m_letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, m_letterSpacing);
    return f;
}

QColor GlassLabel::ink() const
{
    if (m_colour.isValid())
        return GlassTheme::withAlpha(m_colour, m_alpha);
    const GlassTheme theme = GlassTheme::of(this);
    const qreal readable = theme.isDark() ? darkReadableAlpha : lightReadableAlpha;
    return GlassTheme::withAlpha(theme.onSurface, std::max(m_alpha, readable));
}

int GlassLabel::wrapFlags() const
{
    return int(QStyle::visualAlignment(layoutDirection(), m_alignment)) | Qt::TextWordWrap;
}

QSize GlassLabel::sizeHint() const
{
    const QFont font = textFont();
    if (m_lines == Lines::one)
        return {qCeil(GlassText::width(font, m_text)) + 1, qCeil(GlassText::lineHeight(font))};
    const qreal natural = GlassText::width(font, m_text);
    // A label given a maximum width wraps there rather than at the default width.
    const qreal wrapAt = maximumWidth() < QWIDGETSIZE_MAX ? qreal(maximumWidth()) : preferredWrapWidth;
    const int width = std::min(qCeil(std::min(natural, wrapAt)) + 1, maximumWidth());
    return {width, heightForWidth(width)};
}

QSize GlassLabel::minimumSizeHint() const
{
    return {0, qCeil(GlassText::lineHeight(textFont()))};
}

int GlassLabel::heightForWidth(int width) const
{
    if (m_lines == Lines::one)
        return sizeHint().height();
    // A layout may offer more width than the label takes.
    const QRectF bounds = QFontMetricsF(textFont()).boundingRect(QRectF(0, 0, std::min(width, maximumWidth()), 1e6),
                                                                 wrapFlags(), m_text);
    return qCeil(bounds.height());
}

bool GlassLabel::event(QEvent *event)
{
    if (event->type() == WidgetScope::changeEventType() || event->type() == QEvent::FontChange)
        updateGeometry();
    return QWidget::event(event);
}

void GlassLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_lines == Lines::one) {
        GlassText::drawLine(painter, rect(), m_text, textFont(), ink(), m_alignment, layoutDirection());
        return;
    }
    // A painter shared with the window's other widgets may carry another direction.
    painter.setLayoutDirection(layoutDirection());
    painter.setFont(textFont());
    painter.setPen(ink());
    painter.drawText(rect(), wrapFlags(), m_text);
}

}

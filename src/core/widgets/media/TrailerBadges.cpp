/*
 * Paints two small signs for trailer artwork: a dark rounded badge with a text, and a round play
 * button. The badge measures its text to suggest a size, while the button has a fixed one. Neither
 * handles input; the button also lets mouse events through to what lies below.
 */
#include "TrailerBadges.h"

#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>

namespace zel {

using BadgeTokens = TrailerBadgeTokens;

// The text is painted by hand, so the accessible name is what makes it readable to assistive
// technologies.
TrailerDurationBadge::TrailerDurationBadge(const QString &label, QWidget *parent) : QWidget(parent), m_label(label)
{
    setObjectName(QStringLiteral("trailer-duration-badge"));
    setAccessibleName(label);
}

// Shared by sizeHint() and paintEvent(), so the text is measured in the font it is drawn in.
QFont TrailerDurationBadge::labelFont() const { return GlassText::font(this, BadgeTokens::labelSize, QFont::Medium); }

QSize TrailerDurationBadge::sizeHint() const
{
    const QFont font = labelFont();
    // Rounded up so that a fraction of a pixel does not cut the text: 30.2 wide becomes 31 + 2 * 8
    // = 47.
    return {qCeil(GlassText::width(font, m_label)) + 2 * BadgeTokens::paddingHorizontal,
            qCeil(GlassText::lineHeight(font)) + 2 * BadgeTokens::paddingVertical};
}

void TrailerDurationBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, BadgeTokens::backgroundAlpha));
    painter.drawRoundedRect(rect(), BadgeTokens::radius, BadgeTokens::radius);
    GlassText::drawLine(painter, QRectF(rect()).adjusted(BadgeTokens::paddingHorizontal, 0, -BadgeTokens::paddingHorizontal, 0),
                        m_label, labelFont(), Qt::white, Qt::AlignCenter, layoutDirection());
}

TrailerPlayOverlay::TrailerPlayOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trailer-play-overlay"));
    // Clicks go to the widget underneath, as if the overlay were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QSize TrailerPlayOverlay::sizeHint() const { return {BadgeTokens::playSide, BadgeTokens::playSide}; }

void TrailerPlayOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const GlassTheme theme = GlassTheme::of(this);
    // Centred at its fixed size, so a larger widget does not stretch the oval.
    const QRectF oval(QRectF(rect()).center() - QPointF(BadgeTokens::playSide / 2.0, BadgeTokens::playSide / 2.0),
                      QSizeF(BadgeTokens::playSide, BadgeTokens::playSide));
    painter.setPen(QPen(theme.surfaceBorder, 1));
    painter.setBrush(theme.surfaceFill);
    painter.drawEllipse(oval);
    const qreal icon = BadgeTokens::playIcon;
    // An icon of 28 in an oval of 56 leaves 14 on each side.
    GlassGlyphs::paint(painter, GlassGlyph::play, QRectF(oval.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)),
                       theme.label);
}

}

/*
 * Paints the passive pill labels: coloured badges, the boxed "E" and advisory chips. The shared
 * base holds the text and works out the size from the font, padding and leading space that each
 * subclass supplies through virtual hooks. Setters store the new value first, then ask for a
 * repaint, and for a new layout where the width can change. Colours, fonts and layout direction
 * are looked up while painting, so a repaint is enough to pick up a new theme.
 */
#include "Badges.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/ContentLabels.h"
#include "core/widgets/KitSupport.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/WidgetScope.h"

#include <QPainter>

namespace zel {

PassiveBadge::PassiveBadge(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    GlassSemantics::install();
    setAttribute(Qt::WA_TranslucentBackground);
    // The layout gives a badge its size hint and nothing else, so a change of content has to call
    // updateGeometry() or the text would be drawn in the old box.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PassiveBadge::setText(const QString &text)
{
    // Stored before the notification, so that a reader asking for the label in response gets the
    // new text.
    m_text = text;
    GlassSemantics::notifyChanged(this);
    updateGeometry();
    update();
}

QSize PassiveBadge::sizeHint() const
{
    const QFont font = textFont();
    const QMarginsF pad = padding();
    // Both sides round up, and the width gets one spare pixel. An AppBadge with an icon and a text
    // 30.2 wide needs 30.2 + 16 + 10 + 10 = 66.2, rounded to 67, so 68.
    return {qCeil(GlassText::width(font, m_text) + leadingSpace() + pad.left() + pad.right()) + 1,
            qCeil(GlassText::lineHeight(font) + pad.top() + pad.bottom())};
}

bool PassiveBadge::event(QEvent *event)
{
    // Either event can change the font that textFont() returns, and with it the size hint that the
    // layout has cached.
    if (event->type() == WidgetScope::changeEventType() || event->type() == QEvent::FontChange)
        updateGeometry();
    return QWidget::event(event);
}

AppBadge::AppBadge(const QString &label, QWidget *parent) : PassiveBadge(label, parent) {}

void AppBadge::setColour(const QColor &colour)
{
    // Colour never affects the size, so a repaint is enough. An invalid colour brings the accent
    // back.
    m_colour = colour;
    update();
}

void AppBadge::setLeadingGlyph(GlassGlyph glyph)
{
    m_glyph = glyph;
    updateGeometry();
    update();
}

QColor AppBadge::colour() const
{
    return m_colour.isValid() ? m_colour : accentColorOf(this);
}

QFont AppBadge::textFont() const
{
    return GlassText::font(this, TextScale::scaled(this, AppBadgeTokens::textSize), QFont::DemiBold);
}

QMarginsF AppBadge::padding() const
{
    using T = AppBadgeTokens;
    return {T::paddingHorizontal, T::paddingVertical, T::paddingHorizontal, T::paddingVertical};
}

qreal AppBadge::leadingSpace() const
{
    // Must match the space that paintEvent() takes off for the icon: 12 + 4 = 16 with a glyph,
    // nothing without.
    return m_glyph == GlassGlyph::none ? 0 : AppBadgeTokens::iconSize + AppBadgeTokens::iconGap;
}

void AppBadge::paintEvent(QPaintEvent *)
{
    using T = AppBadgeTokens;
    QPainter painter(this);
    const QColor c = colour();
    GlassPainter::paintInsideBorder(painter, rect(), GlassShape::capsule(), GlassTheme::withAlpha(c, T::borderAlpha), 1,
                                    GlassTheme::withAlpha(c, T::backgroundAlpha));
    const QColor ink = GlassTheme::withAlpha(c, T::textAlpha);
    // The icon sits at the start edge and the text is centred in what remains. In a badge 100 wide
    // the inner box runs from 10 to 90: left to right the icon takes 10 to 22 and the text 26 to
    // 90, right to left the icon takes 78 to 90 and the text 10 to 74.
    QRectF inner = QRectF(rect()).marginsRemoved(padding());
    if (m_glyph != GlassGlyph::none) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF icon(rtl ? inner.right() - T::iconSize : inner.left(), inner.center().y() - T::iconSize / 2,
                          T::iconSize, T::iconSize);
        GlassGlyphs::paint(painter, m_glyph, icon, ink);
        inner = rtl ? inner.adjusted(0, 0, -leadingSpace(), 0) : inner.adjusted(leadingSpace(), 0, 0, 0);
    }
    GlassText::drawLine(painter, inner, text(), textFont(), ink, Qt::AlignCenter, layoutDirection());
}

ExplicitBadge::ExplicitBadge(QWidget *parent) : PassiveBadge(QStringLiteral("E"), parent) {}

QFont ExplicitBadge::textFont() const
{
    return GlassText::font(this, TextScale::scaled(this, ExplicitBadgeTokens::textSize), QFont::Bold);
}

QMarginsF ExplicitBadge::padding() const
{
    using T = ExplicitBadgeTokens;
    return {T::paddingHorizontal, T::paddingVertical, T::paddingHorizontal, T::paddingVertical};
}

void ExplicitBadge::paintEvent(QPaintEvent *)
{
    using T = ExplicitBadgeTokens;
    QPainter painter(this);
    const QColor ink = GlassTheme::of(this).onSurface;
    // Border only, no fill. The letter is centred in the whole box, so the padding counts in the
    // size hint alone.
    GlassPainter::paintInsideBorder(painter, rect(), GlassShape::rounded(T::radius), GlassTheme::withAlpha(ink, T::borderAlpha), 1);
    GlassText::drawLine(painter, rect(), text(), textFont(), GlassTheme::withAlpha(ink, T::textAlpha), Qt::AlignCenter,
                        layoutDirection());
}

// The base is built before m_key, so the first text comes from the parameter. The key is kept
// because the label cannot be turned back into it.
AdvisoryChip::AdvisoryChip(const QString &advisoryKey, QWidget *parent)
    : PassiveBadge(localizedAdvisory(advisoryKey, appLocalizations()), parent), m_key(advisoryKey)
{
}

bool AdvisoryChip::event(QEvent *event)
{
    // The label is looked up again from the key, then the event still goes to the base, which
    // handles font and scope changes.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LanguageChange)
        setText(localizedAdvisory(m_key, appLocalizations()));
    return PassiveBadge::event(event);
}

QFont AdvisoryChip::textFont() const
{
    QFont font = GlassText::font(this, TextScale::scaled(this, AdvisoryChipTokens::textSize), QFont::Medium);
    // Set on the font itself, so that measuring in sizeHint() and drawing use the same spacing.
    font.setLetterSpacing(QFont::AbsoluteSpacing, AdvisoryChipTokens::letterSpacing);
    return font;
}

QMarginsF AdvisoryChip::padding() const
{
    using T = AdvisoryChipTokens;
    return {T::paddingHorizontal, T::paddingVertical, T::paddingHorizontal, T::paddingVertical};
}

void AdvisoryChip::paintEvent(QPaintEvent *)
{
    using T = AdvisoryChipTokens;
    QPainter painter(this);
    const QColor ink = GlassTheme::of(this).onSurface;
    GlassPainter::paintInsideBorder(painter, rect(), GlassShape::capsule(), GlassTheme::withAlpha(ink, T::borderAlpha), 1);
    GlassText::drawLine(painter, QRectF(rect()).marginsRemoved(padding()), text(), textFont(),
                        GlassTheme::withAlpha(ink, T::textAlpha), Qt::AlignCenter, layoutDirection());
}

}

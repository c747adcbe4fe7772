/*
 * Paints a round icon button whose text is not drawn but serves as tooltip and spoken name. The
 * size tokens give the disc, which buttonRect() places and badgeRect() hangs the count badge on;
 * sizeHint() leaves room for both. Style, checked state and tint together choose the surface and
 * icon colour at paint time. Loading swaps the icon for an indicator and changes the spoken name.
 * The close button adds a fixed glyph and renews its label in scopeChanged().
 */
#include "AppIconButton.h"

#include "ButtonStrings.h"
#include "core/focus/FocusFrameOverlay.h"
#include "core/widgets/KitSupport.h"
#include "CountBadge.h"
#include "PlainTappable.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/controls/GlassTooltip.h"

#include <QPainter>

namespace zel {

using Tokens = AppIconButtonTokens;

namespace {

// A glass button that toggles (shuffle, repeat) shows its on state as a solid accent
// disc with the icon cut out in the page colour, so on and off differ at a glance, not
// only by the focus ring.
bool showsSelected(const AppIconButton *button)
{
    return button->style() == AppIconButtonStyle::glass && button->isCheckable() && button->isChecked();
}

}

AppIconButton::AppIconButton(GlassGlyph glyph, const QString &label, QWidget *parent)
    : KitButton(parent), m_glyph(glyph)
{
    setText(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    GlassTooltip::attach(this, label, Tokens::tooltipWait);
    // Sets the first focus ring radius. A virtual call in a constructor stops at this class, so a
    // subclass's override does not run here.
    scopeChanged();
}

void AppIconButton::setGlyph(GlassGlyph glyph)
{
    m_glyph = glyph;
    update();
}

void AppIconButton::setMirroredInRightToLeft(bool mirrored)
{
    m_mirrored = mirrored;
    update();
}

void AppIconButton::setLabel(const QString &label)
{
    if (label == text())
        return; // a reader is told of a new name only
    setText(label);
    // The tooltip was given the old text, so it is attached again with the new one.
    GlassTooltip::attach(this, label, Tokens::tooltipWait);
    GlassSemantics::notifyChanged(this);
}

void AppIconButton::setStyle(AppIconButtonStyle style)
{
    m_style = style;
    scopeChanged();
    update();
}

void AppIconButton::setSize(AppButtonSize size)
{
    m_size = size;
    scopeChanged();
    updateGeometry();
}

void AppIconButton::setIconSize(qreal iconSize)
{
    m_iconSize = iconSize;
    update();
}

qreal AppIconButton::iconSize() const
{
    // Without a size of its own the icon follows the button's size, also after a later setSize().
    return m_iconSize.value_or(Tokens::of(m_size).iconSize);
}

void AppIconButton::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void AppIconButton::setBadgeCount(int count)
{
    // Negative counts are treated as 0, so -3 on a button without a badge changes nothing and
    // announces nothing.
    if (std::max(0, count) == m_badgeCount)
        return;
    m_badgeCount = std::max(0, count);
    // The count is part of the spoken label, and the badge's coming or going alters sizeHint(),
    // hence both the notice and the new geometry.
    GlassSemantics::notifyChanged(this);
    updateGeometry();
    update();
}

QColor AppIconButton::iconColour() const
{
    // The tint comes first, even over the cut-out colour of a button that is switched on.
    if (m_tint.isValid())
        return m_tint;
    const GlassTheme theme = GlassTheme::of(this);
    if (showsSelected(this))
        return theme.background;
    return m_style == AppIconButtonStyle::prominent ? theme.accent : theme.label;
}

QString AppIconButton::semanticsLabel() const
{
    const ButtonStrings strings = ButtonStrings::of(this);
    // Loading is announced ahead of the count, though the badge is still painted meanwhile.
    if (isLoading())
        return semanticsJoin({label(), strings.loading});
    if (showsBadge())
        return semanticsJoin({label(), strings.badgeCount(m_badgeCount)});
    return label();
}

QSize AppIconButton::sizeHint() const
{
    const qreal diameter = Tokens::of(m_size).diameter;
    // A badge sticks out 2 past the top end corner; the box makes room for it.
    const qreal outset = showsBadge() ? 2 * Tokens::badgeOutset : 0;
    // The outset is counted twice because the badge changes sides with the layout direction: a
    // regular disc of 44 asks for 48 before the hit target padding.
    const QSizeF box = HitTargetPad::boxFor(QSizeF(diameter + outset, diameter + outset), this);
    return {qCeil(box.width()), qCeil(box.height())};
}

QRectF AppIconButton::buttonRect() const
{
    const qreal diameter = Tokens::of(m_size).diameter;
    return HitTargetPad::contentRect(rect(), QSizeF(diameter, diameter));
}

QRectF AppIconButton::badgeRect() const
{
    const QRectF button = buttonRect();
    const QSizeF size = CountBadge::sizeFor(this, m_badgeCount);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal top = button.top() - Tokens::badgeOutset;
    // The badge's outer edge lies 2 beyond the disc and the badge grows inwards. On a disc from 0
    // to 44, a badge 20 wide spans 26 to 46, or -2 to 18 right to left.
    const qreal left = rtl ? button.left() - Tokens::badgeOutset : button.right() + Tokens::badgeOutset - size.width();
    return {left, top, size.width(), size.height()};
}

void AppIconButton::scopeChanged()
{
    // Every style shows the app's one focus ring, a plain button too.
    setFocusRingRadius(Tokens::of(m_size).diameter / 2 + FocusFrameTokens::outset);
}

void AppIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool plain = m_style == AppIconButtonStyle::plain;
    // A loading button is not faded, so its indicator stays clear.
    if (!isInteractive() && !isLoading())
        painter.setOpacity(plain ? Tokens::plainDisabledOpacity : Tokens::glassDisabledOpacity);
    const GlassTheme theme = GlassTheme::of(this);
    const QRectF button = buttonRect();
    const qreal icon = iconSize();
    if (plain) {
        // A plain button has no surface, so a press shows as opacity. setOpacity() replaces the
        // earlier value rather than multiplying it.
        if (isDown())
            painter.setOpacity(PlainTappableTokens::pressedOpacity);
    } else if (showsSelected(this)) {
        GlassPainter::paintSurface(painter, button, GlassShape::oval(), GlassStyle::flat, theme, theme.accent);
    } else {
        GlassPainter::paintSurface(painter, button, GlassShape::oval(),
                                   m_style == AppIconButtonStyle::prominent ? GlassStyle::prominent : GlassStyle::filled, theme);
    }
    if (isLoading()) {
        // The indicator scales with the icon: 22 * 0.45 gives a radius of 9.9 on a regular button.
        GlassActivityIndicator::paint(painter, button.center(), icon * Tokens::indicatorRadiusRatio, iconColour());
    } else {
        const QRectF box(button.center().x() - icon / 2, button.center().y() - icon / 2, icon, icon);
        GlassGlyphs::paint(painter, m_glyph, box, iconColour(), m_mirrored && layoutDirection() == Qt::RightToLeft);
    }
    if (showsBadge()) {
        // The painter may still be faded from above; the badge is drawn at full strength
        // regardless.
        painter.setOpacity(1);
        CountBadge::paint(painter, badgeRect(), m_badgeCount, this);
    }
}

AppCloseButton::AppCloseButton(std::function<void()> onClose, QWidget *parent)
    : AppIconButton(GlassGlyph::close, ButtonStrings::of(parent).close, parent)
{
    setOnPressed(std::move(onClose));
}

void AppCloseButton::scopeChanged()
{
    AppIconButton::scopeChanged();
    // setLabel() also renews the tooltip and announces the name, and returns early when the string
    // is unchanged.
    setLabel(ButtonStrings::of(this).close);
}

}

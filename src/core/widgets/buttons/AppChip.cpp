/*
 * Sizes and paints a selectable capsule with an optional leading glyph, remove control and
 * trailing glyph around its label. chipSize() adds up the parts, chipRect() fits them into the
 * widget, and paintEvent() takes the same parts off the ends until the label's room is left. The
 * remove control is not a widget: removeRect() works out its place separately for hit testing, so
 * its arithmetic must agree with the painting. The same callback also serves the semantics action.
 */
#include "AppChip.h"

#include "ButtonStrings.h"
#include "core/widgets/KitSupport.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"

#include <QMouseEvent>
#include <QPainter>

namespace zel {

using Tokens = AppChipTokens;

AppChip::AppChip(const QString &label, QWidget *parent) : KitButton(parent)
{
    setText(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusRingRadius(Tokens::focusRingRadius);
}

void AppChip::setLabel(const QString &label)
{
    if (label == text())
        return; // a reader is told of a new name only
    setText(label);
    GlassSemantics::notifyChanged(this);
    updateGeometry();
}

void AppChip::setLeadingGlyph(GlassGlyph glyph)
{
    m_glyph = glyph;
    updateGeometry();
}

void AppChip::setSmall(bool small)
{
    m_small = small;
    updateGeometry();
}

void AppChip::setSelected(bool selected)
{
    m_selected = selected;
    // The checked state is part of semanticsState(), so a change is announced as well as
    // repainted.
    GlassSemantics::notifyChanged(this);
    update();
}

void AppChip::setDestructive(bool destructive)
{
    m_destructive = destructive;
    update();
}

void AppChip::setOnRemove(std::function<void()> onRemove)
{
    // An empty function takes the control away, along with its width, its hit area and its
    // semantics action.
    m_onRemove = std::move(onRemove);
    updateGeometry();
}

void AppChip::setTrailingGlyph(GlassGlyph glyph, bool followsReadingOrder)
{
    m_trailing = glyph;
    m_trailingMirrors = followsReadingOrder;
    updateGeometry();
}

qreal AppChip::iconSize() const
{
    return m_small ? Tokens::smallIconSize : Tokens::iconSize;
}

QFont AppChip::labelFont() const
{
    // Destructive chips set their label in weight 500; others keep the kit's label style.
    return GlassText::font(this, TextScale::scaled(this, Tokens::labelSize), m_destructive ? QFont::Medium : QFont::Normal);
}

QSizeF AppChip::chipSize() const
{
    const QFont font = labelFont();
    qreal width = GlassText::width(font, text()) + 2 * Tokens::paddingHorizontal;
    if (m_glyph != GlassGlyph::none)
        width += iconSize() + Tokens::spacing;
    if (m_trailing != GlassGlyph::none)
        width += iconSize() + Tokens::spacing;
    // Parts add their own width plus one gap. A label 50 wide with a normal leading glyph and a
    // remove control gives 50 + 24 + 24 + 22 = 120.
    if (m_onRemove)
        width += Tokens::removeSize + Tokens::spacing;
    // The taller of text and icon sets the height: a line of 17 beside an icon of 18 gives 18 + 16
    // = 34.
    const qreal height = std::max(GlassText::lineHeight(font), iconSize()) + 2 * Tokens::paddingVertical;
    return {width, height};
}

QRectF AppChip::chipRect() const
{
    QSizeF size = chipSize();
    // The chip shrinks with a narrow widget but does not stretch in a wide one.
    size.setWidth(std::min<qreal>(size.width(), width()));
    return HitTargetPad::contentRect(rect(), size);
}

QRectF AppChip::removeRect() const
{
    if (!m_onRemove)
        return {};
    const QRectF chip = chipRect();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The control sits at the trailing end just inside the padding. In a chip from 0 to 120 it
    // covers 92 to 108 left to right, and 12 to 28 right to left.
    const qreal x = rtl ? chip.left() + Tokens::paddingHorizontal : chip.right() - Tokens::paddingHorizontal - Tokens::removeSize;
    return {x, chip.center().y() - Tokens::removeSize / 2, Tokens::removeSize, Tokens::removeSize};
}

QSize AppChip::sizeHint() const
{
    const QSizeF box = HitTargetPad::boxFor(chipSize(), this);
    return {qCeil(box.width()), qCeil(box.height())};
}

QSize AppChip::minimumSizeHint() const
{
    // The least width equals the chip's height, which lets a layout squeeze the label.
    const QSizeF box = HitTargetPad::boxFor(QSizeF(chipSize().height(), chipSize().height()), this);
    return {qCeil(box.width()), qCeil(box.height())};
}

QAccessible::State AppChip::semanticsState() const
{
    QAccessible::State state;
    state.checkable = true;
    state.checked = m_selected;
    return state;
}

QStringList AppChip::semanticsActions() const
{
    QStringList actions = KitButton::semanticsActions();
    if (m_onRemove)
        actions << ButtonStrings::of(this).delete_;
    return actions;
}

void AppChip::performSemanticsAction(const QString &name)
{
    // The name is compared with the same string that semanticsActions() offers, so both must use
    // the same lookup. Other names go to the base class.
    if (m_onRemove && name == ButtonStrings::of(this).delete_)
        m_onRemove();
    else
        KitButton::performSemanticsAction(name);
}

void AppChip::mouseReleaseEvent(QMouseEvent *event)
{
    // The slop widens the 16 square to 28 by 28. A release inside it runs the remove callback and
    // keeps the event from the base class.
    if (m_onRemove && event->button() == Qt::LeftButton && removeRect().adjusted(-Tokens::removeSlop, -Tokens::removeSlop, Tokens::removeSlop, Tokens::removeSlop).contains(event->position())) {
        // The base release handler is skipped here, so the pressed look has to be ended by hand.
        setDown(false);
        m_onRemove();
        return;
    }
    KitButton::mouseReleaseEvent(event);
}

void AppChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A chip that can be removed stays at full strength even when it is not interactive itself.
    painter.setOpacity(isInteractive() || m_onRemove ? 1.0 : Tokens::disabledOpacity);
    const GlassTheme theme = GlassTheme::of(this);
    const QRectF chip = chipRect();
    if (m_selected)
        GlassPainter::paintSurface(painter, chip, GlassShape::capsule(), GlassStyle::flat, theme,
                                   GlassTheme::withAlpha(theme.accent, Tokens::selectedAlpha));
    else
        GlassPainter::paintSurface(painter, chip, GlassShape::capsule(), GlassStyle::filled, theme);
    const QColor colour = m_destructive ? theme.destructive : theme.onSurface;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRectF inner = chip.adjusted(Tokens::paddingHorizontal, 0, -Tokens::paddingHorizontal, 0);
    // Cuts a square of side w off one end of the remaining room and returns it; leading means
    // left, or right in a right-to-left layout. From 12 to 108, a leading 18 takes 12 to 30 and
    // leaves 36 to 108; a trailing 16 then takes 92 to 108 and leaves 36 to 86, the label's 50.
    auto take = [&](qreal w, bool leading) {
        const bool atLeft = leading != rtl;
        QRectF box(atLeft ? inner.left() : inner.right() - w, chip.center().y() - w / 2, w, w);
        inner = atLeft ? inner.adjusted(w + Tokens::spacing, 0, 0, 0) : inner.adjusted(0, 0, -(w + Tokens::spacing), 0);
        return box;
    };
    if (m_glyph != GlassGlyph::none)
        GlassGlyphs::paint(painter, m_glyph, take(iconSize(), true), colour);
    // The remove control must be taken before the trailing glyph, because removeRect() expects it
    // at the outer end.
    if (m_onRemove)
        GlassGlyphs::paint(painter, GlassGlyph::close, take(Tokens::removeSize, false), colour);
    if (m_trailing != GlassGlyph::none)
        GlassGlyphs::paint(painter, m_trailing, take(iconSize(), false), colour, m_trailingMirrors && rtl);
    GlassText::drawLine(painter, inner, text(), labelFont(), colour, Qt::AlignCenter, layoutDirection(), GlassText::Fit::scaleDown);
}

}

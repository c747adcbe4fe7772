/*
 * Draws a row of equal tab slots and reports the one a mouse release lands in. slotRect supplies
 * the geometry for the pill, the contents, the cursor ring and the hit test, so they stay aligned
 * in mirrored layouts too. A click only emits tabSelected: the pill moves when setSelectedIndex is
 * called.
 */
#include "GlassTabBar.h"

#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"

#include <QMouseEvent>
#include <QPainter>

namespace zel {

using Tokens = GlassTabBarTokens;

GlassTabBar::GlassTabBar(QList<GlassTabItem> items, QWidget *parent) : QWidget(parent), m_items(std::move(items))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The index is not checked; one outside the tabs, such as -1, leaves no tab highlighted.
void GlassTabBar::setSelectedIndex(int index)
{
    m_selected = index;
    update();
}

void GlassTabBar::setCursor(std::optional<int> cursor)
{
    m_cursor = cursor;
    update();
}

QSize GlassTabBar::sizeHint() const
{
    return {count() * Tokens::preferredSlotWidth + 2 * Tokens::padding, Tokens::height};
}

QRectF GlassTabBar::slotRect(int index) const
{
    if (count() <= 0)
        return {};
    const QRectF inner = QRectF(rect()).adjusted(Tokens::padding, Tokens::padding, -Tokens::padding, -Tokens::padding);
    const qreal slotWidth = inner.width() / count();
    // Four tabs in a width of 300 have 288 inside the padding, 72 each. Tab 0 starts at 6, or in
    // right-to-left takes place 3 and starts at 222.
    const int visual = layoutDirection() == Qt::RightToLeft ? count() - 1 - index : index;
    return {inner.left() + visual * slotWidth, inner.top(), slotWidth, inner.height()};
}

void GlassTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const GlassTheme theme = GlassTheme::of(this);
    GlassPainter::paintSurface(painter, rect(), GlassShape::capsule(), GlassStyle::filled, theme);
    const QFont font = GlassText::font(this, TextScale::scaled(this, Tokens::labelSize), QFont::DemiBold);
    const qreal labelHeight = GlassText::lineHeight(font);
    for (int i = 0; i < count(); ++i) {
        const QRectF slot = slotRect(i);
        const bool selected = i == m_selected;
        if (selected)
            GlassPainter::paintSurface(painter, slot, GlassShape::capsule(), GlassStyle::flat, theme,
                                       GlassTheme::withAlpha(theme.accent, Tokens::selectedFillAlpha));
        const QColor colour = selected ? theme.accent : GlassTheme::withAlpha(theme.onSurface, Tokens::idleAlpha);
        const qreal block = Tokens::glyphSize + Tokens::labelGap + labelHeight;
        const qreal top = slot.top() + (slot.height() - block) / 2;
        GlassGlyphs::paint(painter, m_items.at(i).glyph,
                           QRectF(slot.center().x() - Tokens::glyphSize / 2, top, Tokens::glyphSize, Tokens::glyphSize), colour);
        GlassText::drawLine(painter, QRectF(slot.left() + 2, top + Tokens::glyphSize + Tokens::labelGap, slot.width() - 4, labelHeight),
                            m_items.at(i).label, font, colour, Qt::AlignCenter, layoutDirection(), GlassText::Fit::scaleDown);
    }
    // setCursor takes any number, so the bounds are checked here before slotRect is used. The ring
    // comes after the loop to lie on top of the pill.
    if (m_cursor && *m_cursor >= 0 && *m_cursor < count()) {
        const QRectF ring = slotRect(*m_cursor);
        GlassPainter::paintInsideBorder(painter, ring, GlassShape::rounded(Tokens::cursorRadius),
                                        GlassTheme::withAlpha(theme.onSurface, Tokens::cursorAlpha), Tokens::cursorWidth);
    }
}

void GlassTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < count(); ++i) {
        // A release in the padding matches no slot and emits nothing. On an edge shared by two
        // slots the lower index wins.
        if (slotRect(i).contains(event->position())) {
            emit tabSelected(i);
            return;
        }
    }
}

}

/*
 * Shows a list of choices beside a control and reports which one was picked. show() builds the
 * menu, whose panel holds one row per item, and waits for the overlay to finish. A clicked row
 * closes the overlay with its index, which travels back as a QVariant and becomes the result.
 * panelGeometry() places the panel by the anchor's current position, within the window's margins.
 */
#include "GlassMenu.h"

#include "platform/glass/controls/GlassButtonBase.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"
#include "GlassSurface.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zel {
namespace {

using Tokens = GlassMenuTokens;

// One item of the menu. It keeps a copy of the item, so the caller's list may go away while the
// menu is open.
class MenuRow final : public GlassButtonBase {
public:
    MenuRow(const GlassMenuItem &item, int index, QWidget *parent) : GlassButtonBase(parent), m_item(item)
    {
        setObjectName(item.key);
        setText(item.label);
        setEnabled(item.enabled);
        connect(this, &QAbstractButton::clicked, this, [this, index] { GlassOverlayEntry::closeEnclosing(this, index); });
    }

    QSize sizeHint() const override { return {Tokens::defaultWidth, Tokens::itemHeight}; }
    QAccessible::Role semanticsRole() const override { return QAccessible::MenuItem; }
    QAccessible::State semanticsState() const override
    {
        // Each row counts as checkable, so assistive technology can tell an unchecked item from
        // one that has no check state.
        QAccessible::State state;
        state.checkable = true;
        state.checked = m_item.checked;
        return state;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const GlassTheme theme = GlassTheme::of(this);
        // Set before anything is drawn, so that the fill, glyph, check and label all fade
        // together.
        if (!isEnabled())
            painter.setOpacity(Tokens::disabledAlpha);
        if (hasFocus() || isDown()) {
            GlassPainter::paintSurface(painter, rect(), GlassShape::superellipse(Tokens::rowRadius), GlassStyle::flat, theme,
                                       GlassTheme::withAlpha(theme.accent, Tokens::focusFillAlpha));
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QRectF content = QRectF(rect()).adjusted(Tokens::itemPadding, 0, -Tokens::itemPadding, 0);
        // Cuts a box of width w off the reading start of the content and leaves the rest, less a
        // gap, for what follows. In a row 228 wide the content spans 14 to 214; a glyph of 20
        // takes 14 to 34 and the label starts at 44. Right to left, the same happens from the
        // other end.
        auto takeLeading = [&](qreal w) {
            QRectF box = rtl ? QRectF(content.right() - w, content.top(), w, content.height())
                             : QRectF(content.left(), content.top(), w, content.height());
            content = rtl ? content.adjusted(0, 0, -(w + Tokens::gap), 0) : content.adjusted(w + Tokens::gap, 0, 0, 0);
            return box;
        };
        // The mirror of takeLeading: a check of 18 in that row takes 196 to 214, and the label
        // ends at 186. Both cuts must come before the label is drawn, as it fills whatever content
        // is left.
        auto takeTrailing = [&](qreal w) {
            QRectF box = rtl ? QRectF(content.left(), content.top(), w, content.height())
                             : QRectF(content.right() - w, content.top(), w, content.height());
            content = rtl ? content.adjusted(w + Tokens::gap, 0, 0, 0) : content.adjusted(0, 0, -(w + Tokens::gap), 0);
            return box;
        };
        if (m_item.glyph != GlassGlyph::none) {
            QRectF box = takeLeading(Tokens::glyphSize);
            GlassGlyphs::paint(painter, m_item.glyph, QRectF(0, 0, Tokens::glyphSize, Tokens::glyphSize).translated(box.left(), box.center().y() - Tokens::glyphSize / 2), theme.onSurface);
        }
        if (m_item.checked) {
            QRectF box = takeTrailing(Tokens::checkSize);
            GlassGlyphs::paint(painter, GlassGlyph::check, QRectF(box.left(), box.center().y() - Tokens::checkSize / 2, Tokens::checkSize, Tokens::checkSize), theme.accent);
        }
        const QFont font = GlassText::font(this, TextScale::scaled(this, Tokens::labelSize), QFont::Normal);
        GlassText::drawLine(painter, content, m_item.label, font, theme.onSurface, Qt::AlignLeading | Qt::AlignVCenter,
                            layoutDirection());
    }

private:
    GlassMenuItem m_item;
};

// Rows are numbered by their place in the list, disabled ones included, so the index a row reports
// fits the caller's list directly.
QWidget *makePanel(const QList<GlassMenuItem> &items)
{
    auto *surface = new GlassSurface(GlassShape::superellipse(Tokens::radius));
    surface->setElevated(true);
    auto *layout = new QVBoxLayout(surface);
    layout->setContentsMargins(Tokens::padding, Tokens::padding, Tokens::padding, Tokens::padding);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i)
        layout->addWidget(new MenuRow(items.at(i), i, surface));
    return surface;
}

}

GlassMenu::GlassMenu(QWidget *anchor, const QList<GlassMenuItem> &items, int width)
    : GlassOverlayEntry(makePanel(items), Options{.barrierDismissible = true, .dimBarrier = false}),
      m_anchor(anchor),
      m_width(width)
{
}

QCoro::Task<std::optional<int>> GlassMenu::show(QWidget *anchor, const QList<GlassMenuItem> &items, int width)
{
    // The items are read only while the menu is built, before the wait begins.
    const QVariant chosen = co_await present(anchor, new GlassMenu(anchor, items, width));
    // An invalid variant means that no row was chosen. Testing validity, not the number, keeps the
    // first item's index 0 apart from a dismissal.
    if (!chosen.isValid())
        co_return std::nullopt;
    co_return chosen.toInt();
}

QString GlassMenu::semanticsLabel() const
{
    // The anchor may be destroyed while the menu is open; the QPointer is then null and the base
    // class supplies the name.
    QAccessibleInterface *anchor = m_anchor ? QAccessible::queryAccessibleInterface(m_anchor.data()) : nullptr;
    return anchor ? anchor->text(QAccessible::Name) : GlassOverlayEntry::semanticsLabel();
}

QRect GlassMenu::panelGeometry(const QSize &area) const
{
    const int height = panel()->sizeHint().height();
    const int width = std::min(m_width, area.width() - 2 * Tokens::windowMargin);
    // Without an anchor this stays an empty rectangle at the origin, and the clamping below moves
    // the menu to the top left margin.
    QRect anchorRect;
    if (m_anchor)
        anchorRect = QRect(m_anchor->mapTo(m_anchor->window(), QPoint(0, 0)), m_anchor->size());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. The menu lines up
    // with the anchor's leading edge.
    int x = rtl ? anchorRect.right() + 1 - width : anchorRect.left();
    int y = anchorRect.bottom() + 1 + Tokens::anchorGap;
    // Too little room below puts the menu above the anchor. With an anchor from 660 to 700 in a
    // window 800 high, a menu of 188 would start at 706 and end at 894, past 792, so it moves up
    // to 466.
    if (y + height > area.height() - Tokens::windowMargin)
        y = anchorRect.top() - Tokens::anchorGap - height;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A menu larger than the window is pinned to the left and top margins.
    x = std::clamp(x, Tokens::windowMargin, std::max(Tokens::windowMargin, area.width() - Tokens::windowMargin - width));
    y = std::clamp(y, Tokens::windowMargin, std::max(Tokens::windowMargin, area.height() - Tokens::windowMargin - height));
    return {x, y, width, height};
}

}

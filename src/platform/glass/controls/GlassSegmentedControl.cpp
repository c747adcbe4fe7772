/*
 * Lays out, paints and operates a row of segments of which one is selected. Two indices drive it:
 * the selection, and a keyboard cursor that may wander from it until a key confirms. Clicks,
 * confirming keys and assistive presses all end in pressSemanticsPart, which selects and then
 * emits, while setSelectedIndex called from code emits no segmentSelected. Widths are computed
 * afresh from the labels and the control's width, and segmentRect serves painting, hit testing and
 * semantics alike.
 */
#include "GlassSegmentedControl.h"

#include "platform/glass/painting/GlassPainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace zel {

using SegmentTokens = GlassSegmentedControlTokens;

GlassSegmentedControl::GlassSegmentedControl(QList<GlassSegment> segments, QWidget *parent)
    : QWidget(parent), m_segments(std::move(segments))
{
    GlassSemantics::install();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GlassSegmentedControl::setSelectedIndex(int index)
{
    // An index out of range is ignored rather than clamped, so m_selected stays valid for the
    // lookups in a list that is not empty.
    if (index < 0 || index >= count())
        return;
    m_selected = index;
    // The cursor follows the selection, so the next arrow starts from the segment just chosen.
    m_cursor = index;
    update();
    GlassSemantics::notifyChanged(this);
}

void GlassSegmentedControl::setLabel(const QString &label)
{
    if (label == m_label)
        return; // a reader is told of a new name only
    m_label = label;
    GlassSemantics::notifyChanged(this);
}

QString GlassSegmentedControl::semanticsLabel() const
{
    // The selected segment is part of the name: a label "Sort" with "Name" selected reads "Sort:
    // Name". Without a label the segment's own name stands alone.
    const QString selected = m_segments.isEmpty() ? QString() : m_segments.at(m_selected).label;
    return m_label.isEmpty() ? selected : m_label + QStringLiteral(": ") + selected;
}

QList<SemanticsPart> GlassSegmentedControl::semanticsParts() const
{
    QList<SemanticsPart> parts;
    for (int i = 0; i < count(); ++i) {
        SemanticsPart part{QAccessible::PageTab, m_segments.at(i).label, {}, segmentRect(i).toRect()};
        part.state.selectable = true;
        part.state.selected = i == m_selected;
        // Focus is reported on the cursor, not on the selection, and only while the control itself
        // has focus.
        part.state.focused = hasFocus() && i == m_cursor;
        parts.append(part);
    }
    return parts;
}

void GlassSegmentedControl::pressSemanticsPart(int index)
{
    if (index < 0 || index >= count())
        return;
    // Selecting before emitting lets a slot that reads selectedIndex() see the new value.
    setSelectedIndex(index);
    emit segmentSelected(index);
}

QFont GlassSegmentedControl::labelFont() const { return GlassText::font(this, SegmentTokens::labelSize, QFont::DemiBold); }

qreal GlassSegmentedControl::contentWidth(int index) const
{
    const GlassSegment &segment = m_segments.at(index);
    qreal content = 0;
    if (segment.glyph != GlassGlyph::none)
        content += SegmentTokens::glyphSize;
    // The gap counts only between a glyph and a label. paintEvent adds up the same parts, so a
    // change here has to be made there too.
    if (segment.showLabel && !segment.label.isEmpty())
        content += (content > 0 ? SegmentTokens::glyphGap : 0) + GlassText::width(labelFont(), segment.label);
    return content;
}

qreal GlassSegmentedControl::naturalWidth(int index) const
{
    return contentWidth(index) + 2 * SegmentTokens::segmentPaddingHorizontal;
}

// Shares the inner width so that the segments fill it exactly. Take contents of 40 and 60, which
// want 64 and 84 with padding. In a control 168 wide the inner width is 164, and the spare 16
// gives 72 and 92. At 132 the inner width is 128, less than the 148 wanted, so the 28 beyond the
// contents is split into 54 and 74, leaving 7 of padding on each side. The division needs at least
// one segment, which the range check in segmentRect ensures.
qreal GlassSegmentedControl::segmentWidth(int index) const
{
    qreal natural = 0;
    qreal contents = 0;
    for (int i = 0; i < count(); ++i) {
        natural += naturalWidth(i);
        contents += contentWidth(i);
    }
    const qreal inner = width() - 2 * SegmentTokens::innerPadding;
    if (inner >= natural)
        return naturalWidth(index) + (inner - natural) / count();
    // Short of room, the padding gives way alike in every segment, the labels last.
    return contentWidth(index) + (inner - contents) / count();
}

QSize GlassSegmentedControl::sizeFor(qreal padding) const
{
    qreal width = 2 * SegmentTokens::innerPadding;
    for (int i = 0; i < count(); ++i)
        width += contentWidth(i) + 2 * padding;
    // The taller of text and glyph sets the height, so rows with and without glyphs match: a line
    // of up to 20 gives 20 + 2 * (8 + 2) = 40.
    const qreal content = std::max<qreal>(GlassText::lineHeight(labelFont()), SegmentTokens::glyphSize);
    const qreal height = content + 2 * (SegmentTokens::segmentPaddingVertical + SegmentTokens::innerPadding);
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize GlassSegmentedControl::sizeHint() const { return sizeFor(SegmentTokens::segmentPaddingHorizontal); }

QSize GlassSegmentedControl::minimumSizeHint() const { return sizeFor(SegmentTokens::segmentPaddingMinimum); }

QRectF GlassSegmentedControl::segmentRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    qreal x = SegmentTokens::innerPadding;
    // Segments differ in width, so the start is the sum of those before it and not a multiple of
    // the index.
    for (int i = 0; i < index; ++i)
        x += segmentWidth(i);
    QRectF rect(x, SegmentTokens::innerPadding, segmentWidth(index), height() - 2 * SegmentTokens::innerPadding);
    // Mirrors the finished rectangle, so the first segment ends up at the right edge and the index
    // keeps its reading order.
    if (layoutDirection() == Qt::RightToLeft)
        rect.moveLeft(width() - rect.right());
    return rect;
}

int GlassSegmentedControl::segmentAt(const QPointF &point) const
{
    for (int i = 0; i < count(); ++i)
        if (segmentRect(i).contains(point))
            return i;
    return -1;
}

void GlassSegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const GlassTheme theme = GlassTheme::of(this);
    GlassPainter::paintSurface(painter, rect(), GlassShape::capsule(), GlassStyle::filled, theme);
    const QFont font = labelFont();
    for (int i = 0; i < count(); ++i) {
        const QRectF box = segmentRect(i);
        const bool selected = i == m_selected;
        if (selected)
            GlassPainter::paintSurface(painter, box, GlassShape::capsule(), GlassStyle::flat, theme,
                                       GlassTheme::withAlpha(theme.accent, SegmentTokens::selectedAlpha));
        // Drawn after the selected pill, so the ring stays visible when cursor and selection
        // coincide.
        if (hasFocus() && i == m_cursor)
            GlassPainter::paintInsideBorder(painter, box, GlassShape::capsule(), theme.accent,
                                            SegmentTokens::cursorWidth);
        const QColor colour = selected ? theme.onSurface : GlassTheme::withAlpha(theme.onSurface, SegmentTokens::idleAlpha);
        const GlassSegment &segment = m_segments.at(i);
        const bool withLabel = segment.showLabel && !segment.label.isEmpty();
        const bool withGlyph = segment.glyph != GlassGlyph::none;
        const qreal labelWidth = withLabel ? GlassText::width(font, segment.label) : 0;
        const qreal content = (withGlyph ? SegmentTokens::glyphSize : 0) + (withGlyph && withLabel ? SegmentTokens::glyphGap : 0)
                              + labelWidth;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        qreal x = box.center().x() - content / 2;
        if (withGlyph) {
            // In right-to-left the glyph takes the right end of the content and x stays put,
            // leaving the label the space to its left.
            const qreal gx = rtl ? x + content - SegmentTokens::glyphSize : x;
            GlassGlyphs::paint(painter, segment.glyph,
                               QRectF(gx, box.center().y() - SegmentTokens::glyphSize / 2, SegmentTokens::glyphSize,
                                      SegmentTokens::glyphSize),
                               colour);
            if (!rtl)
                x += SegmentTokens::glyphSize + SegmentTokens::glyphGap;
        }
        // The label's box is never wider than the segment, which matters once the control is
        // narrower than its contents.
        if (withLabel)
            GlassText::drawLine(painter, QRectF(x, box.top(), std::min(labelWidth, box.width()), box.height()),
                                segment.label, font, colour, Qt::AlignCenter, layoutDirection());
    }
}

void GlassSegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = segmentAt(event->position());
    if (index < 0 || event->button() != Qt::LeftButton)
        return;
    pressSemanticsPart(index);
}

// Gives the segment an arrow key would move the cursor to, or -1 if the key is not for this
// control. Both event and keyPressEvent ask it, so a key is claimed exactly when it will be used.
int GlassSegmentedControl::arrowTarget(const QKeyEvent *event) const
{
    // The keypad modifier is let through because arrow keys can carry it; any other modifier
    // leaves the key to someone else.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return -1;
    int step = 0;
    if (event->key() == Qt::Key_Right)
        step = 1;
    else if (event->key() == Qt::Key_Left)
        step = -1;
    if (layoutDirection() == Qt::RightToLeft)
        step = -step;
    const int target = m_cursor + step;
    // The step is tested as well, since a key that is no arrow would otherwise yield the cursor's
    // own valid index. With three segments and the cursor on 2, a step forward gives 3 and so -1.
    return step != 0 && target >= 0 && target < count() ? target : -1;
}

void GlassSegmentedControl::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space
        || event->key() == Qt::Key_Select) {
        pressSemanticsPart(m_cursor);
        return;
    }
    const int target = arrowTarget(event);
    if (target < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Only the cursor moves; the selection and its signal wait for a confirming key.
    m_cursor = target;
    update();
}

void GlassSegmentedControl::focusInEvent(QFocusEvent *event)
{
    // Drops a cursor position that was left unconfirmed when focus went away, so the keyboard
    // starts at the selection again.
    m_cursor = m_selected;
    QWidget::focusInEvent(event);
}

bool GlassSegmentedControl::event(QEvent *event)
{
    // Claims an arrow that moves the cursor; at either end it passes on to traversal.
    if (event->type() == QEvent::ShortcutOverride && arrowTarget(static_cast<QKeyEvent *>(event)) >= 0) {
        // Accepting the override makes Qt deliver the arrow as an ordinary key press instead of
        // matching it to a shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

}

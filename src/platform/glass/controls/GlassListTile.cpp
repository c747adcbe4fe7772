/*
 * Lays out and paints a list row with a title and optional subtitle, leading glyph and trailing
 * widget, and stacks such rows in a grouped section with lines between them. The tile has no
 * layout of its own: textBox works out the room left for text, and measuring and painting both use
 * it so that wrapped lines get the height they need. Positions are computed left-to-right and
 * mirrored only when placed or drawn. Changes to the subtitle, the width or the trailing widget
 * must therefore lead to a new measurement.
 */
#include "GlassListTile.h"

#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextOption>
#include <QVBoxLayout>

namespace zel {
namespace {

using Tokens = GlassListTileTokens;

constexpr qreal sectionRadius = 12;
constexpr qreal dividerAlpha = 0.12;

class Hairline final : public QWidget {
public:
    explicit Hairline(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Starts at the rows' horizontal padding and runs to the far edge; visualRect moves the
        // gap to the right in right-to-left layouts.
        const QRect line = rect().adjusted(Tokens::paddingHorizontal, 0, 0, 0);
        painter.fillRect(QStyle::visualRect(layoutDirection(), rect(), line),
                         GlassTheme::withAlpha(GlassTheme::of(this).onSurface, dividerAlpha));
    }
};

}

GlassListTile::GlassListTile(const QString &title, QWidget *parent) : GlassButtonBase(parent)
{
    setText(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GlassListTile::setSubtitle(const QString &subtitle)
{
    m_subtitle = subtitle;
    holdWrappedHeight();
    updateGeometry();
    update();
}

void GlassListTile::setSubtitleWraps(bool wraps)
{
    m_subtitleWraps = wraps;
    // Layouts ask a widget's height for its width only when its policy says so.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    // Has to follow the new flag, because the held minimum is computed from it.
    holdWrappedHeight();
    updateGeometry();
    update();
}

void GlassListTile::setLeadingGlyph(GlassGlyph glyph, Ink colour)
{
    m_glyph = glyph;
    m_glyphColour = std::move(colour);
    update();
}

void GlassListTile::setTitleColour(Ink colour)
{
    m_titleColour = std::move(colour);
    update();
}

// The tile takes ownership by becoming the parent, and the earlier trailing widget is deleted.
// Passing nullptr just removes it.
void GlassListTile::setTrailing(QWidget *trailing)
{
    delete m_trailing;
    m_trailing = trailing;
    if (m_trailing) {
        m_trailing->setParent(this);
        // Changing a widget's parent hides it, so it has to be shown again.
        m_trailing->show();
    }
    placeTrailing();
    updateGeometry();
}

QFont GlassListTile::titleFont() const
{
    return GlassText::font(this, TextScale::scaled(this, Tokens::titleSize), QFont::Normal);
}

QFont GlassListTile::subtitleFont() const
{
    return GlassText::font(this, TextScale::scaled(this, Tokens::subtitleSize), QFont::Normal);
}

// An unknown width, given as 0, counts as one line. A wrapped subtitle is measured in a box of
// practically unlimited height and is never lower than one line.
qreal GlassListTile::subtitleHeight(qreal width) const
{
    if (m_subtitle.isEmpty())
        return 0;
    const QFont font = subtitleFont();
    if (!m_subtitleWraps || width <= 0)
        return GlassText::lineHeight(font);
    return std::max(GlassText::lineHeight(font),
                    QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, m_subtitle).height());
}

qreal GlassListTile::contentHeight(qreal textWidth) const
{
    qreal height = GlassText::lineHeight(titleFont());
    if (!m_subtitle.isEmpty())
        height += Tokens::subtitleGap + subtitleHeight(textWidth);
    // The taller side decides: a 30 high trailing widget beside 24 of text gives 30, before the
    // vertical padding is added by the callers.
    if (m_trailing)
        height = std::max<qreal>(height, m_trailing->sizeHint().height());
    return height;
}

QSize GlassListTile::sizeHint() const
{
    // No width is known here, so a wrapping subtitle counts as one line; heightForWidth gives the
    // real height.
    const int height = qCeil(contentHeight(0) + 2 * Tokens::paddingVertical);
    return {240, std::max(Tokens::minHeight, height)};
}

bool GlassListTile::hasHeightForWidth() const { return m_subtitleWraps && !m_subtitle.isEmpty(); }

int GlassListTile::heightForWidth(int width) const
{
    // Only the width of the text box matters, so the rectangle passed in can have no height.
    const int height = qCeil(contentHeight(textBox(QRect(0, 0, width, 0)).width()) + 2 * Tokens::paddingVertical);
    return std::max(Tokens::minHeight, height);
}

// Returns left-to-right coordinates whatever the layout direction; callers mirror the result
// before drawing. The glyph and the trailing widget each take their own width plus one gap.
QRect GlassListTile::textBox(const QRect &tile) const
{
    QRect content = tile.adjusted(Tokens::paddingHorizontal, Tokens::paddingVertical, -Tokens::paddingHorizontal,
                                  -Tokens::paddingVertical);
    if (m_glyph != GlassGlyph::none)
        content.setLeft(content.left() + int(Tokens::glyphSize) + Tokens::gap);
    if (m_trailing)
        content.setRight(content.right() - m_trailing->sizeHint().width() - Tokens::gap);
    return content;
}

QSize GlassListTile::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout squeeze the row below its preferred width, while its
    // height stays protected.
    return {0, sizeHint().height()};
}

void GlassListTile::resizeEvent(QResizeEvent *)
{
    placeTrailing();
    // A new width can change the number of wrapped lines, so the held minimum is worked out again.
    holdWrappedHeight();
}

void GlassListTile::holdWrappedHeight()
{
    // Not every layout on the way up asks for a height for the width it gives: a
    // wrapped subtitle holds the height it needs at the tile's width as its minimum.
    if (m_subtitleWraps)
        setMinimumHeight(!m_subtitle.isEmpty() && width() > 0 ? heightForWidth(width()) : 0);
}

bool GlassListTile::event(QEvent *event)
{
    // Without a layout, Qt sends this to the tile when the trailing widget's size hint changes.
    // The widget is placed again and the tile's own hint, which includes it, is renewed.
    if (event->type() == QEvent::LayoutRequest) {
        placeTrailing();
        updateGeometry();
    }
    return GlassButtonBase::event(event);
}

void GlassListTile::placeTrailing()
{
    if (!m_trailing)
        return;
    const QSize hint = m_trailing->sizeHint();
    const QRect box(width() - Tokens::paddingHorizontal - hint.width(), (height() - hint.height()) / 2, hint.width(),
                    hint.height());
    // Mirrors the box for right-to-left: in a tile 300 wide, a box 40 wide at x = 250 moves to x =
    // 10.
    m_trailing->setGeometry(QStyle::visualRect(layoutDirection(), rect(), box));
}

void GlassListTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const GlassTheme theme = GlassTheme::of(this);
    if (hasFocus() || isDown())
        painter.fillRect(rect(), GlassTheme::withAlpha(theme.onSurface, Tokens::focusFillAlpha));
    const Qt::LayoutDirection direction = layoutDirection();
    const QRect content = textBox(rect());
    if (m_glyph != GlassGlyph::none) {
        // Steps back over the gap and glyph width that textBox added, which lands on the tile's
        // horizontal padding.
        const QRect glyph(content.left() - Tokens::gap - int(Tokens::glyphSize), rect().center().y() - int(Tokens::glyphSize / 2),
                          int(Tokens::glyphSize), int(Tokens::glyphSize));
        GlassGlyphs::paint(painter, m_glyph, QStyle::visualRect(direction, rect(), glyph),
                           m_glyphColour ? m_glyphColour(theme) : theme.onSurface);
    }
    const QFont title = titleFont();
    const QFont subtitle = subtitleFont();
    const qreal subtitleLines = subtitleHeight(content.width());
    qreal block = GlassText::lineHeight(title);
    if (!m_subtitle.isEmpty())
        block += Tokens::subtitleGap + subtitleLines;
    // Title and subtitle are centred as one block: 30 of text in 40 of content starts 5 below the
    // top.
    qreal y = content.top() + (content.height() - block) / 2;
    const QRectF titleBox(content.left(), y, content.width(), GlassText::lineHeight(title));
    GlassText::drawLine(painter, QStyle::visualRect(direction, rect(), titleBox.toAlignedRect()), text(), title,
                        m_titleColour ? m_titleColour(theme) : theme.onSurface, Qt::AlignLeading | Qt::AlignVCenter,
                        direction);
    if (m_subtitle.isEmpty())
        return;
    // Continues below the title by the same line height and gap that were counted in the block.
    y += GlassText::lineHeight(title) + Tokens::subtitleGap;
    const QRect subtitleBox = QStyle::visualRect(direction, rect(), QRectF(content.left(), y, content.width(), subtitleLines).toAlignedRect());
    const QColor subtitleColour = GlassTheme::withAlpha(theme.onSurface, Tokens::subtitleAlpha);
    if (!m_subtitleWraps) {
        GlassText::drawLine(painter, subtitleBox, m_subtitle, subtitle, subtitleColour, Qt::AlignLeading | Qt::AlignVCenter,
                            direction);
        return;
    }
    // Leading is resolved to left or right here, so wrapped lines start on the reading side.
    QTextOption option(QStyle::visualAlignment(direction, Qt::AlignLeading | Qt::AlignTop));
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::WordWrap);
    painter.setFont(subtitle);
    painter.setPen(subtitleColour);
    painter.drawText(subtitleBox, m_subtitle, option);
}

GlassGroupedSection::GlassGroupedSection(QWidget *parent)
    : GlassSurface(GlassShape::superellipse(sectionRadius), GlassStyle::filled, parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Without margins or spacing the rows fill the section's width and meet the separators
    // directly.
    m_layout->setSpacing(0);
}

void GlassGroupedSection::addRow(QWidget *row)
{
    // Tested before the row is appended, so the first gets no line above it: three rows have two
    // separators.
    if (!m_rows.isEmpty())
        m_layout->addWidget(new Hairline(this));
    m_rows.append(row);
    // Adding the row to the layout makes the section its parent, and with that its owner.
    m_layout->addWidget(row);
}

}

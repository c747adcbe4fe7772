/*
 * Draws a list row with an optional glyph, title, subtitle and trailing widget, and groups rows in
 * a rounded section with hairlines between them. Positions are worked out left to right and
 * mirrored with QStyle::visualRect just before use, so one calculation serves both directions. The
 * trailing widget is a real child placed by hand, while the rest is painted; sizing, placing and
 * painting all read its size hint, so they have to change together.
 */
#include "GlassListTile.h"

#include "GlassPainter.h"
#include "GlassScopes.h"

#include <QPainter>
#include <QStyle>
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
        const QRect line = rect().adjusted(Tokens::paddingHorizontal, 0, 0, 0);
        // The inset is on the leading side: in a row 300 wide with an inset of 16 the line covers
        // 16 to 299, or 0 to 283 right to left.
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

void GlassListTile::setTrailing(QWidget *trailing)
{
    // The tile owns its trailing widget, so the old one is deleted here; nullptr just removes it.
    delete m_trailing;
    m_trailing = trailing;
    if (m_trailing) {
        m_trailing->setParent(this);
        // A child added to a parent that is already visible stays hidden until it is shown.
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

QSize GlassListTile::sizeHint() const
{
    qreal height = GlassText::lineHeight(titleFont());
    if (!m_subtitle.isEmpty())
        height += Tokens::subtitleGap + GlassText::lineHeight(subtitleFont());
    if (m_trailing)
        height = std::max<qreal>(height, m_trailing->sizeHint().height());
    height += 2 * Tokens::paddingVertical;
    // The width is just a preference, as minimumSizeHint lets the row shrink to 0; the vertical
    // size policy is fixed, so a change of height needs updateGeometry().
    return {240, std::max(Tokens::minHeight, qCeil(height))};
}

QSize GlassListTile::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void GlassListTile::resizeEvent(QResizeEvent *)
{
    placeTrailing();
}

bool GlassListTile::event(QEvent *event)
{
    // With no layout on the tile, a trailing widget whose size hint changes reports it through
    // this event.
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
    // For a tile 300 by 56, a padding of 16 and a hint of 50 by 30, the box starts at 234, 13;
    // right to left it is mirrored to x 16.
    const QRect box(width() - Tokens::paddingHorizontal - hint.width(), (height() - hint.height()) / 2, hint.width(),
                    hint.height());
    m_trailing->setGeometry(QStyle::visualRect(layoutDirection(), rect(), box));
}

void GlassListTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const GlassTheme theme = GlassTheme::of(this);
    if (hasFocus() || isDown())
        painter.fillRect(rect(), GlassTheme::withAlpha(theme.onSurface, Tokens::focusFillAlpha));
    const Qt::LayoutDirection direction = layoutDirection();
    QRect content = rect().adjusted(Tokens::paddingHorizontal, Tokens::paddingVertical, -Tokens::paddingHorizontal,
                                    -Tokens::paddingVertical);
    if (m_glyph != GlassGlyph::none) {
        const QRect glyph(content.left(), content.center().y() - int(Tokens::glyphSize / 2), int(Tokens::glyphSize),
                          int(Tokens::glyphSize));
        GlassGlyphs::paint(painter, m_glyph, QStyle::visualRect(direction, rect(), glyph),
                           m_glyphColour ? m_glyphColour(theme) : theme.onSurface);
        // QRect::right() is the last pixel inside, hence the + 1: a glyph at 16 that is 24 wide
        // has right() 39, and the text starts at 40 plus the gap.
        content.setLeft(glyph.right() + 1 + Tokens::gap);
    }
    if (m_trailing)
        content.setRight(content.right() - m_trailing->sizeHint().width() - Tokens::gap);
    const QFont title = titleFont();
    const QFont subtitle = subtitleFont();
    qreal block = GlassText::lineHeight(title);
    if (!m_subtitle.isEmpty())
        block += Tokens::subtitleGap + GlassText::lineHeight(subtitle);
    // Centres title and subtitle as one block: with 40 of height and a block of 34, the title
    // starts 3 below the content's top.
    qreal y = content.top() + (content.height() - block) / 2;
    const QRectF titleBox(content.left(), y, content.width(), GlassText::lineHeight(title));
    GlassText::drawLine(painter, QStyle::visualRect(direction, rect(), titleBox.toAlignedRect()), text(), title,
                        m_titleColour ? m_titleColour(theme) : theme.onSurface, Qt::AlignLeading | Qt::AlignVCenter,
                        direction);
    if (!m_subtitle.isEmpty()) {
        y += GlassText::lineHeight(title) + Tokens::subtitleGap;
        const QRectF subtitleBox(content.left(), y, content.width(), GlassText::lineHeight(subtitle));
        GlassText::drawLine(painter, QStyle::visualRect(direction, rect(), subtitleBox.toAlignedRect()), m_subtitle,
                            subtitle, GlassTheme::withAlpha(theme.onSurface, Tokens::subtitleAlpha),
                            Qt::AlignLeading | Qt::AlignVCenter, direction);
    }
}

GlassGroupedSection::GlassGroupedSection(QWidget *parent)
    : GlassSurface(GlassShape::superellipse(sectionRadius), GlassStyle::filled, parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void GlassGroupedSection::addRow(QWidget *row)
{
    // The line goes in before a row that has one above it, so none is left at the section's top or
    // bottom.
    if (!m_rows.isEmpty())
        m_layout->addWidget(new Hairline(this));
    m_rows.append(row);
    m_layout->addWidget(row);
}

}

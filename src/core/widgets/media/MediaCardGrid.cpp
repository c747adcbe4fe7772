/*
 * Arranges cards in rows and columns worked out from the grid's current width. Columns and card
 * width are not stored but asked of CardGridLayout each time, so placement, building and
 * height-for-width follow the same layout. VirtualCells calls back for a card's rectangle and for
 * the card itself; setMaxRows, setRowHeight and resizing make it look again.
 */
#include "MediaCardGrid.h"

#include "core/theme/CardGridLayout.h"
#include "GlassMediaCard.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/WidgetScope.h"
#include "VirtualCells.h"

#include <QEvent>
#include <QtMath>
#include <algorithm>

namespace zel {

using Tokens = MediaCardGridTokens;

MediaCardGrid::MediaCardGrid(int count, MediaShape shape, Builder builder, QWidget *parent)
    : QWidget(parent), m_count(count), m_shape(shape)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_cells = new VirtualCells(
        this, count,
        [this](int index) {
            const int column = index % columns();
            const int row = index / columns();
            // A card takes its width rounded up; the last column still ends at the grid's
            // edge, since a card running past it counts as cut and hides its title.
            const int card = qCeil(cardWidth());
            // At a width of 1001 with cards of 320.33, a card takes 321 and column 2 would start
            // at 681, ending at 1002; the limit of 1001 - 321 moves it to 680.
            const int x = std::max(0, std::min(qRound(column * (cardWidth() + Tokens::columnGap)), width() - card));
            const qreal y = row * (rowHeight() + Tokens::rowGap);
            return QRect(x, qRound(y), card, qCeil(rowHeight()));
        },
        [this, builder = std::move(builder)](int index) { return builder(index, cardWidth()); });
}

void MediaCardGrid::setMaxRows(int rows)
{
    m_maxRows = rows;
    m_cells->setCount(shownCount(width()));
    updateGeometry();
}

void MediaCardGrid::setRowHeight(qreal height)
{
    // Zero or less brings back the height of a media card.
    m_rowHeight = height;
    m_cells->refresh();
    updateGeometry();
}

// Takes the width as a parameter so heightForWidth can ask about widths the grid does not have
// yet. Ten cards, two rows and four columns give min(10, 8) = 8.
int MediaCardGrid::shownCount(int width) const
{
    if (m_maxRows <= 0)
        return m_count;
    return std::min(m_count, m_maxRows * std::max(1, CardGridLayout::forWidth(width).columns));
}

int MediaCardGrid::columns() const
{
    return std::max(1, CardGridLayout::forWidth(width()).columns);
}

qreal MediaCardGrid::cardWidth() const
{
    return CardGridLayout::forWidth(width()).itemWidth;
}

qreal MediaCardGrid::rowHeight() const
{
    if (m_rowHeight > 0)
        return m_rowHeight;
    return GlassMediaCard::heightFor(m_shape, cardWidth(), TextScale::of(this));
}

int MediaCardGrid::heightForWidth(int width) const
{
    const CardGridLayout layout = CardGridLayout::forWidth(width);
    const int columns = std::max(1, layout.columns);
    // Rounds up, so a partly filled row counts: 10 cards in 4 columns make 13 / 4 = 3 rows.
    const int rows = (shownCount(width) + columns - 1) / columns;
    if (rows == 0)
        return 0;
    const qreal row =
        m_rowHeight > 0 ? m_rowHeight : GlassMediaCard::heightFor(m_shape, layout.itemWidth, TextScale::of(this));
    return qCeil(rows * row + (rows - 1) * Tokens::rowGap);
}

QSize MediaCardGrid::sizeHint() const
{
    return {width(), heightForWidth(width())};
}

void MediaCardGrid::resizeEvent(QResizeEvent *)
{
    // Card widths follow the grid's width: cards built for another width go.
    for (int index : m_cells->builtIndexes()) {
        if (QWidget *cell = m_cells->cell(index); cell && cell->width() != qCeil(cardWidth())) {
            // A card gets its width when it is built, and a refresh only changes its geometry, so
            // all cells are dropped and the call below builds new ones. A change of height alone
            // keeps them.
            m_cells->setCount(0);
            break;
        }
    }
    m_cells->setCount(shownCount(width()));
}

bool MediaCardGrid::event(QEvent *event)
{
    // The card height depends on the text scale around the grid, so the layout has to ask for the
    // height again.
    if (event->type() == WidgetScope::changeEventType())
        updateGeometry();
    return QWidget::event(event);
}

}

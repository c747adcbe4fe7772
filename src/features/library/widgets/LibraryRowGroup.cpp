/*
 * Shows library rows as one group in two ways. The first class takes finished widgets and hands
 * them to a grouped section; the second takes a builder and lets VirtualCells create rows as
 * needed. That second way rests on a constant row height: the panel's height, the cell rectangles
 * and the divider lines are all computed from index times rowHeight, so they must change together.
 */
#include "LibraryRowGroup.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/widgets/media/VirtualCells.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zel {

LibraryRowGroup::LibraryRowGroup(const QString &focusId, const QStringList &rowIds, const QList<QWidget *> &rows,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(focusId);
    SectionFocusScope::attach(this, focusId);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *section = new GlassGroupedSection;
    section->setPadding(QMargins());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A list of ids shorter than the rows gives the remaining rows a null id instead of
        // reading past the end.
        SectionFocusItem::tag(rows.at(i), rowIds.value(i));
        section->addRow(rows.at(i));
    }
    column->addWidget(section);
}

SliverLibraryRowGroup::SliverLibraryRowGroup(const QString &focusId, QStringList rowIds, RowBuilder builder,
                                             QWidget *parent)
    : GlassSurface(GlassShape::rounded(LibraryRowGroupTokens::radius), GlassStyle::flat, parent),
      m_rowIds(std::move(rowIds))
{
    using T = LibraryRowGroupTokens;
    setObjectName(focusId);
    SectionFocusScope::attach(this, focusId);
    setTintProvider([](const GlassTheme &theme) {
        return theme.brightness == GlassBrightness::light ? GlassTheme::withAlpha(Qt::white, T::lightFillAlpha)
                                                          : QColor();
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The panel takes the height of the full list although few rows exist, so that scrolling
    // covers all of it: 100 rows make 6400.
    setFixedHeight(int(m_rowIds.size()) * T::rowHeight);
    m_cells = new VirtualCells(
        this, int(m_rowIds.size()), [this](int index) { return QRect(0, index * T::rowHeight, width(), T::rowHeight); },
        [this, builder = std::move(builder)](int index) {
            QWidget *row = builder(index);
            SectionFocusItem::tag(row, m_rowIds.value(index));
            return row;
        });
}

QWidget *SliverLibraryRowGroup::row(const QString &rowId) const
{
    const qsizetype index = m_rowIds.indexOf(rowId);
    return index < 0 ? nullptr : m_cells->cell(int(index));
}

QSize SliverLibraryRowGroup::sizeHint() const
{
    return {GlassSurface::sizeHint().width(), int(m_rowIds.size()) * LibraryRowGroupTokens::rowHeight};
}

void SliverLibraryRowGroup::resizeEvent(QResizeEvent *event)
{
    GlassSurface::resizeEvent(event);
    // The cell rectangles depend on width(), so they are worked out again once the new size is in
    // place.
    m_cells->refresh();
}

void SliverLibraryRowGroup::paintEvent(QPaintEvent *event)
{
    using T = LibraryRowGroupTokens;
    GlassSurface::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(GlassTheme::withAlpha(GlassTheme::of(this).onSurface, T::dividerAlpha), 0.5));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Starts at 1 to leave the top edge free: three rows get lines at 64 and 128. Lines are drawn
    // for rows that are not built too.
    for (int i = 1; i < m_rowIds.size(); ++i) {
        const qreal y = i * T::rowHeight;
        // The indent lies on the start side: at a width of 400 the line runs from 72 to 400, or
        // from 0 to 328 right to left. 72 is where the title of a LibraryListRow without a number
        // begins, 12 + 48 + 12.
        painter.drawLine(QPointF(rtl ? 0 : T::dividerIndent, y), QPointF(rtl ? width() - T::dividerIndent : width(), y));
    }
}

}

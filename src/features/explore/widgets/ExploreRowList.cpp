/*
 * Places equal-height rows by arithmetic: the constructor gives VirtualCells one function for a
 * row's rectangle and one that builds the row, both keyed by index. The size methods work from the
 * same row height and gap, so a change to the spacing has to reach both or the reported height no
 * longer fits the cells.
 */
#include "ExploreRowList.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/models/MediaItem.h"
#include "core/widgets/media/VirtualCells.h"
#include "ExploreSongRow.h"

namespace zel {

ExploreRowList::ExploreRowList(const QString &sectionId, const QList<MediaItem> &items, int gap, Builder builder,
                               QWidget *parent)
    : QWidget(parent), m_count(int(items.size())), m_gap(gap)
{
    setObjectName(sectionId + QStringLiteral(":rows"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QStringList ids;
    for (const MediaItem &item : items)
        ids << item.id();
    // The ids are copied because the row function outlives the constructor's arguments. Row height
    // is read anew at each call: at 68 with a gap of 8, row 2 starts at y 152.
    m_cells = new VirtualCells(
        this, m_count,
        [this](int index) { return QRect(0, index * (rowHeight() + m_gap), width(), rowHeight()); },
        [sectionId, ids, builder = std::move(builder)](int index) -> QWidget * {
            ExploreSongRow *row = builder(index);
            row->setObjectName(sectionId + QStringLiteral(":row:") + ids.at(index));
            SectionFocusItem::tag(row, ids.at(index));
            return row;
        });
    SectionFocusScope::attach(this, sectionId);
}

int ExploreRowList::rowHeight() const { return ExploreSongRow::heightFor(this); }

int ExploreRowList::heightForWidth(int) const
{
    // n rows have n - 1 gaps: three rows of 68 with a gap of 8 take 220. Without the zero case an
    // empty list would report minus one gap.
    return m_count == 0 ? 0 : m_count * rowHeight() + (m_count - 1) * m_gap;
}

QSize ExploreRowList::sizeHint() const { return {width(), heightForWidth(width())}; }

QSize ExploreRowList::minimumSizeHint() const { return {0, heightForWidth(width())}; }

}

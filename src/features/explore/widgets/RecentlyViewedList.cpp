/*
 * Builds a header and, when there are items, an ExploreRowList whose rows are made on demand. One
 * protected constructor does the work for both the plain and the numbered list; the public ones
 * only choose the numbering. A tap on a row passes its media item to the open handler.
 */
#include "RecentlyViewedList.h"

#include "core/models/MediaItem.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "ExploreRowList.h"
#include "ExploreSongRow.h"

#include <QVBoxLayout>

namespace zel {

RecentlyViewedList::RecentlyViewedList(const QString &sectionId, const QString &title, const QList<MediaItem> &items,
                                       Open onOpen, const QString &actionLabel, std::function<void()> onAction,
                                       QWidget *parent)
    : RecentlyViewedList(Numbering::none, sectionId, title, items, std::move(onOpen), actionLabel, std::move(onAction),
                         parent)
{
}

RecentlyViewedList::RecentlyViewedList(Numbering numbering, const QString &sectionId, const QString &title,
                                       const QList<MediaItem> &items, Open onOpen, const QString &actionLabel,
                                       std::function<void()> onAction, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(sectionId);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(RecentlyViewedListTokens::headerGap);
    column->addWidget(new GlassSectionHeader(title, actionLabel, std::move(onAction)));
    // The focus section is attached by ExploreRowList, so an empty list registers none.
    if (items.isEmpty())
        return;
    const bool ranked = numbering == Numbering::ranked;
    // Items and handler are captured by value because rows are still being built after this
    // constructor has returned.
    column->addWidget(new ExploreRowList(sectionId, items, RecentlyViewedListTokens::rowGap,
                                         [items, onOpen, ranked](int index) {
                                             const MediaItem item = items.at(index);
                                             ExploreSongRow::Options options{.onTap = [onOpen, item] {
                                                 if (onOpen)
                                                     onOpen(item);
                                             }};
                                             // The duration is on by default and has to be
                                             // switched off here. The play, download and preview
                                             // callbacks stay empty, so the row gets no buttons
                                             // and a right click falls to its base class.
                                             options.showDuration = false;
                                             // The rank is the position in the list, not a value
                                             // of the item: index 0 shows 1. Callers must pass the
                                             // items already in chart order, and leaving one out
                                             // renumbers those after it.
                                             if (ranked)
                                                 options.rank = index + 1;
                                             return new ExploreSongRow(item, std::move(options));
                                         }));
}

RankedMediaList::RankedMediaList(const QString &sectionId, const QString &title, const QList<MediaItem> &items,
                                 Open onOpen, const QString &actionLabel, std::function<void()> onAction,
                                 QWidget *parent)
    : RecentlyViewedList(Numbering::ranked, sectionId, title, items, std::move(onOpen), actionLabel,
                         std::move(onAction), parent)
{
}

}

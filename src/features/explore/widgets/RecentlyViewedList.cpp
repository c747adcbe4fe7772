#include "RecentlyViewedList.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/models/MediaItem.h"
#include "core/widgets/GlassSectionHeader.h"
#include "platform/glass/GlassListTile.h"

#include <QVBoxLayout>

namespace zel {

RecentlyViewedList::RecentlyViewedList(const QString &sectionId, const QString &title, const QList<MediaItem> &items,
                                       Open onOpen, const QString &actionLabel, std::function<void()> onAction,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(sectionId);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(RecentlyViewedListTokens::headerGap);
    column->addWidget(new GlassSectionHeader(title, actionLabel, std::move(onAction)));
    if (!items.isEmpty())
        column->addWidget(rows(sectionId, items, std::move(onOpen)));
}

QWidget *RecentlyViewedList::rows(const QString &sectionId, const QList<MediaItem> &items, Open onOpen)
{
    auto *box = new QWidget;
    box->setObjectName(sectionId + QStringLiteral(":rows"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(RecentlyViewedListTokens::rowGap);
    for (const MediaItem &item : items) {
        auto *row = new GlassListTile(item.title(), box);
        row->setObjectName(sectionId + QStringLiteral(":row:") + item.id());
        row->setSubtitle(item.subtitle());
        QObject::connect(row, &QAbstractButton::clicked, row, [onOpen, item] {
            if (onOpen)
                onOpen(item);
        });
        SectionFocusItem::tag(row, item.id());
        column->addWidget(row);
    }
    SectionFocusScope::attach(box, sectionId);
    return box;
}

}

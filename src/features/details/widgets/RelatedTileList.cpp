/*
 * Builds a column of tappable tiles, one for each related item, and makes it a focus section.
 * relatedTileList creates the container and adopts the tiles that relatedTile returns without a
 * parent. Activating a tile opens its item. Tiles are tagged with their item id, and the section
 * is attached last, under the same key that names the container.
 */
#include "RelatedTileList.h"

#include "core/focus/MediaFocusable.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/models/MediaItem.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zel {
namespace {

struct RelatedTileTokens {
    static constexpr QSize poster{56, 84};
    static constexpr qreal posterRadius = 8;
    static constexpr qreal radius = 14;
    static constexpr int gap = 12;
    static constexpr int padding = 16;
    static constexpr qreal titleSize = 15;
    static constexpr qreal subtitleSize = 13;
    static constexpr qreal subtitleAlpha = 0.54;
};

// The caller must give the returned tile a parent. The item is copied into the activation handler,
// so the list it came from may go away.
MediaFocusable *relatedTile(const MediaItem &item, const AppLocalizations &l10n)
{
    using Tokens = RelatedTileTokens;
    auto *tile = new MediaFocusable;
    tile->setObjectName(QStringLiteral("related-tile:") + item.id());
    tile->setRadius(Tokens::radius);
    const QString subtitle = localizeSubtitleDigits(item.subtitle(), item.kind(), l10n);
    tile->setSemanticLabel(item.title() + l10n.detailListSeparator.toString() + subtitle);
    QPointer<MediaFocusable> self(tile);
    tile->setOnActivate([self, item] {
        if (self)
            openMediaItem(self, item);
    });
    auto *content = new QWidget(tile);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Tokens::gap);
    auto *art = new ArtworkImage(content);
    // Uses the poster shape whatever the item's own shape is, so the artwork lines up down the
    // column.
    art->setSource(item.artworkUrl(), item.artSeed(), MediaShape::poster, placeholderGlyphFor(item.kind()),
                   Tokens::posterRadius);
    art->setFixedSize(Tokens::poster);
    row->addWidget(art);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // This stretch and the equal one below the subtitle centre the two lines vertically beside the
    // 84-pixel poster.
    texts->addStretch(1);
    texts->addWidget(new GlassLabel(item.title(), Tokens::titleSize, QFont::DemiBold, content));
    auto *second = new GlassLabel(subtitle, Tokens::subtitleSize, QFont::Normal, content);
    second->setAlpha(Tokens::subtitleAlpha);
    texts->addWidget(second);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    tile->setChild(content);
    SectionFocusItem::tag(tile, item.id());
    return tile;
}

}

QWidget *relatedTileList(const QList<MediaItem> &items, const QString &focusKey)
{
    // Callers must handle nullptr: with no items there is neither a widget nor a focus section.
    if (items.isEmpty())
        return nullptr;
    const AppLocalizations &l10n = appLocalizations();
    auto *list = new QWidget;
    list->setObjectName(focusKey);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(RelatedTileTokens::padding, 0, RelatedTileTokens::padding, 0);
    column->setSpacing(RelatedTileTokens::gap);
    for (const MediaItem &item : items) {
        MediaFocusable *tile = relatedTile(item, l10n);
        tile->setParent(list);
        column->addWidget(tile);
    }
    SectionFocusScope::attach(list, focusKey);
    return list;
}

}

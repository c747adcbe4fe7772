/*
 * Fills a card grid with one focusable tile per artist, a round portrait above the name. The base
 * grid gets the item count and a builder lambda; for an index the lambda copies the item out, has
 * artistAvatarTile build the widget and tags it with the item's id. The row height is worked out
 * separately from fixed tokens and the text scale, so a change to the parts of the tile has to be
 * matched there.
 */
#include "ArtistAvatarGrid.h"

#include "core/focus/MediaFocusable.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/models/MediaItem.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/GlassScopes.h"

#include <QVBoxLayout>

namespace zel {

namespace {

using AvatarTokens = ArtistAvatarGridTokens;

MediaFocusable *artistAvatarTile(const MediaItem &item, std::function<void()> onTap)
{
    auto *tile = new MediaFocusable;
    tile->setRadius(AvatarTokens::tileRadius);
    tile->setSemanticLabel(item.title());
    tile->setOnActivate(std::move(onTap));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *portrait = new ArtworkImage;
    portrait->setObjectName(QStringLiteral("explore-artist-portrait"));
    portrait->setSource(item.artworkUrl(), item.artSeed(), MediaShape::circle, placeholderGlyphFor(MediaKind::artist));
    portrait->setFixedSize(AvatarTokens::portraitSide, AvatarTokens::portraitSide);
    column->addWidget(portrait, 0, Qt::AlignHCenter);
    column->addSpacing(AvatarTokens::nameGap);
    auto *name = new GlassLabel(item.title(), AvatarTokens::nameSize, QFont::DemiBold);
    name->setObjectName(QStringLiteral("explore-artist-name"));
    name->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    column->addWidget(name);
    // Spare height goes below the name, which keeps portrait and name together at the top of the
    // tile.
    column->addStretch(1);
    tile->setChild(content);
    return tile;
}

}

ArtistAvatarGrid::ArtistAvatarGrid(const QString &sectionId, const QList<MediaItem> &items, Open onOpen, QWidget *parent)
    : MediaCardGrid(
          int(items.size()), MediaShape::circle,
          [items, onOpen](int index, qreal) -> QWidget * {
              // The list is captured by value, so the index still finds its item after the
              // constructor has returned.
              const MediaItem item = items.at(index);
              MediaFocusable *tile = artistAvatarTile(item, [onOpen, item] {
                  if (onOpen)
                      onOpen(item);
              });
              tile->setObjectName(QStringLiteral("explore-artist:") + item.id());
              SectionFocusItem::tag(tile, item.id());
              return tile;
          },
          parent)
{
    setObjectName(sectionId);
    setRowHeight(tileHeightFor(TextScale::of(this)));
    SectionFocusScope::attach(this, sectionId);
}

qreal ArtistAvatarGrid::tileHeightFor(qreal textScale)
{
    // The name line alone grows with the text: at scale 1 the height is 128 + 20 = 148, at scale
    // 1.5 it is 128 + 30 = 158.
    return AvatarTokens::tileFixedHeight + textScale * AvatarTokens::nameLine;
}

}

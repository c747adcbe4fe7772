/*
 * Stacks a section header over a horizontal strip of media cards. The constructor does the work in
 * one pass: it fixes a single card width from the first item's shape, measures the height the
 * strip needs, then hands the strip a builder that makes the card for a given index. The builder
 * is kept beyond the constructor, so it captures the items and the open callback by value.
 */
#include "ContentRail.h"

#include "core/focus/SectionFocusScope.h"
#include "core/models/MediaItem.h"
#include "core/theme/CardMetrics.h"
#include "core/widgets/media/CardPreview.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/HorizontalMediaRail.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "features/details/controllers/MediaPlayActions.h"
#include "platform/glass/GlassScopes.h"

#include <QVBoxLayout>
#include <QtMath>

namespace zel {

ContentRail::ContentRail(const QString &sectionId, const QString &title, const QList<MediaItem> &items, qreal pageWidth,
                         Open onOpen, const QString &actionLabel, std::function<void()> onAction, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(sectionId);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ContentRailTokens::headerGap);
    auto *header = new GlassSectionHeader(title, actionLabel, std::move(onAction));
    // In line with the cards, inside the rail's ring room.
    const int ringRoom = HorizontalMediaRailTokens::ringRoom;
    header->setContentsMargins(ringRoom, 0, ringRoom, 0);
    column->addWidget(header);
    // An empty list has no first item to ask, so the poster shape stands in for the measuring.
    const MediaShape railShape = items.isEmpty() ? MediaShape::poster : items.first().shape();
    const qreal cardWidth = CardMetrics(pageWidth).cardWidthFor(railShape);
    // Rails may mix shapes: the tallest card sets the height.
    qreal railHeight = GlassMediaCard::heightFor(railShape, cardWidth, TextScale::of(this));
    for (const MediaItem &item : items)
        railHeight = std::max(railHeight, GlassMediaCard::heightFor(item.shape(), cardWidth, TextScale::of(this)));
    // Heights are measured at the shared card width, and qCeil rounds a fraction up, say 240.3 to
    // 241, so the tallest card still fits.
    auto *strip = new HorizontalMediaRail(
        {.railId = sectionId,
         .height = qCeil(railHeight),
         .itemCount = int(items.size()),
         .itemWidth = cardWidth,
         .itemBuilder =
             [this, items, cardWidth, onOpen](int index) {
                 const MediaItem item = items.at(index);
                 GlassMediaCard::Actions actions{.onTap = [onOpen, item] {
                     if (onOpen)
                         onOpen(item);
                 }};
                 // When there is no play action for this item, onPlay stays unset.
                 if (std::optional<PlayAction> play = cardPlayAction(this, items, index))
                     actions.onPlay = std::move(*play);
                 return new GlassMediaCard(item, cardWidth, withMediaPreview(std::move(actions), this, items, index));
             },
         .snapStride = cardWidth + HorizontalMediaRailTokens::spacing},
        this);
    strip->setObjectName(sectionId + QStringLiteral(":strip"));
    SectionFocusScope::attach(strip, sectionId);
    column->addWidget(strip);
}

}

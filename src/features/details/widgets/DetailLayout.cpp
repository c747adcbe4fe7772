/*
 * Pure sizing and filtering rules for the detail pages, free of widgets and stored state, so the
 * same input gives the same answer wherever a page asks.
 */
#include "DetailLayout.h"

#include "core/models/MediaItem.h"
#include "core/widgets/media/ArtPalette.h"

#include <QSet>
#include <algorithm>

namespace zel {

bool DetailTwoColumn::isTwoColumn(std::optional<qreal> bodyWidth, qreal screenWidth)
{
    // A measured width wins outright: a 700 wide body on a 1920 screen gets one column.
    if (bodyWidth)
        return *bodyWidth >= DetailLayoutTokens::twoColumnFromBodyWidth;
    return screenWidth >= DetailLayoutTokens::twoColumnFromScreenWidth;
}

qreal audioDetailCoverSize(qreal width)
{
    // Width 400 gives 240, while 300 is raised from 180 to 200.
    return std::clamp(width * DetailLayoutTokens::audioCoverFraction, DetailLayoutTokens::audioCoverMin,
                      DetailLayoutTokens::audioCoverMax);
}

QColor coverSeedColor(qint64 artSeed, bool darkTheme)
{
    return QColor::fromRgb(ArtPalette::gradientFor(artSeed, darkTheme).to);
}

qreal detailPlayMinWidth(qreal availableWidth, int iconButtons, qreal minTapTarget)
{
    // With 250 available, three buttons and a 48 tap target, the slots take 3 * 58 = 174 and leave
    // 76.
    const qreal iconSlots = iconButtons * (minTapTarget + DetailLayoutTokens::iconSlotExtra);
    return std::clamp(availableWidth - iconSlots, 0.0, DetailLayoutTokens::playMaxWidth);
}

QList<MediaItem> fansAlsoLikeWithoutRelated(const QList<MediaItem> &fansAlsoLike, const QList<MediaItem> &related)
{
    if (fansAlsoLike.isEmpty() || related.isEmpty())
        return fansAlsoLike;
    QSet<QString> relatedIds;
    for (const MediaItem &item : related)
        relatedIds.insert(item.id());
    QList<MediaItem> kept;
    for (const MediaItem &item : fansAlsoLike)
        if (!relatedIds.contains(item.id()))
            kept << item;
    return kept.size() == fansAlsoLike.size() ? fansAlsoLike : kept;
}

}

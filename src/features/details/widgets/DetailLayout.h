#pragma once

#include <QColor>
#include <QList>
#include <optional>

namespace zel {

class MediaItem;

struct DetailLayoutTokens {
    static constexpr qreal twoColumnFromBodyWidth = 780;
    static constexpr qreal twoColumnFromScreenWidth = 1024;
    static constexpr int sideColumnWidth = 320;
    static constexpr int columnGap = 24;
    static constexpr int maxBodyWidth = 1120;
    static constexpr int twoColumnPadding = 24;
    static constexpr int bottomGap = 28;
    static constexpr qreal audioCoverFraction = 0.6;
    static constexpr qreal audioCoverMin = 200;
    static constexpr qreal audioCoverMax = 320;
    static constexpr qreal playMaxWidth = 170;
    static constexpr qreal iconSlotExtra = 10;
};

// The one rule every detail page decides its columns by: the measured body width when
// there is one (two columns from 780), else the screen width (from 1024).
struct DetailTwoColumn {
    static bool isTwoColumn(std::optional<qreal> bodyWidth, qreal screenWidth);
};

// The album and track cover: 0.6 of the width, kept within 200…320.
qreal audioDetailCoverSize(qreal width);

// The page tint of an item: the last colour of its artwork placeholder gradient, picked
// by the non-negative remainder of the seed (seed −1 takes pair 7).
QColor coverSeedColor(qint64 artSeed, bool darkTheme);

// The play button's minimum width beside `iconButtons` icon slots of the tap target + 10:
// what is left of the bar, within 0…170.
qreal detailPlayMinWidth(qreal availableWidth, int iconButtons, qreal minTapTarget);

// The fans-also-like rail without the items the related rail already shows; the list
// is returned as it was when either is empty or nothing repeats.
QList<MediaItem> fansAlsoLikeWithoutRelated(const QList<MediaItem> &fansAlsoLike, const QList<MediaItem> &related);

}

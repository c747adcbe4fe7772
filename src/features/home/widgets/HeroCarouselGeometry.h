#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

namespace zel {

struct HeroCarouselTokens {
    static constexpr qreal peekTop = 16;
    static constexpr qreal heightReserve = 64;   // room kept above and below the card
    static constexpr qreal aspect = 16.0 / 9.0;
    static constexpr qreal stepFraction = 0.56;  // of the card width
    static constexpr int loopTurns = 10000;
    static constexpr qreal nearScaleDrop = 0.18;
    static constexpr qreal farScaleDrop = 0.08;
    static constexpr qreal cardRadius = 16;
    static constexpr qreal shadowAlpha = 0.4;
    static constexpr qreal shadowBlur = 28;
    static constexpr qreal shadowOffset = 10;
    static constexpr qreal veilAlpha = 0.5;
    static constexpr qreal focusBorder = 3;
    static constexpr qreal phoneFocusInset = 10;
    static constexpr qreal peekMinWidth = 600;
};

// The peek carousel's measures for the box it gets: card width and height and the
// distance between neighbouring card centres.
struct HeroPeekMetrics {
    qreal boxWidth = 0;
    qreal cardWidth = 0;
    qreal cardHeight = 0;
    qreal step = 0;
};

// Pure geometry of the hero carousel. Positions are fractional pages; in loop mode a
// page is a large number whose remainder modulo the slide count is the slide.
namespace HeroCarousel {

HeroPeekMetrics peekMetrics(qreal boxWidth, qreal boxHeight);
int loopBase(int count);
// The slide a page shows (never negative when looping).
int slideOfPage(int page, int count, bool loops);
// The page a move to slide `target` animates to, staying in the same loop turn.
int pageForSlide(int page, int current, int target, bool loops);
// Indices worth drawing around position p, nearest first.
QList<int> visibleIndices(qreal position, int count, bool loops);
qreal scaleAt(qreal distance);
qreal opacityAt(qreal distance);
qreal shadowAlphaAt(qreal distance);
qreal veilAlphaAt(qreal distance);
// The title belongs to the card at the centre: it fades out as the card moves under the
// veil and behind its neighbour, so a side card shows only its picture.
qreal titleOpacityAt(qreal distance);
// The card of index i in the pager's coordinates, or nothing when it is two steps away.
std::optional<QRectF> cardRect(int index, qreal position, const HeroPeekMetrics &metrics, bool rightToLeft);
// The index under a point in the pager's coordinates: the nearest card containing it.
std::optional<int> hitTest(const QPointF &point, qreal position, int count, bool loops, const HeroPeekMetrics &metrics,
                           bool rightToLeft);

}

}

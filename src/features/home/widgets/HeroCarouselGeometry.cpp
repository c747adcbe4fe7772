/*
 * Works out where the hero's cards lie, how they look and which one a point hits, from a
 * fractional page position and without any state. peekMetrics sizes the card for the box,
 * visibleIndices picks and orders the cards, and cardRect places each by its distance from the
 * position. hitTest combines the last two.
 */
#include "HeroCarouselGeometry.h"

#include "core/theme/CardMetrics.h"

#include <QtMath>
#include <algorithm>

namespace zel::HeroCarousel {

HeroPeekMetrics peekMetrics(qreal boxWidth, qreal boxHeight)
{
    using Tokens = HeroCarouselTokens;
    // A box 424 high leaves 360 for the card, so its width is at most 640; at that width
    // neighbouring centres are 358.4 apart and the cards overlap.
    qreal width = std::min({qreal(CardMetrics::heroPeekCardWidthFor(boxWidth)), boxWidth,
                            (boxHeight - Tokens::heightReserve) * Tokens::aspect});
    // A box lower than the reserve would otherwise give a negative width.
    width = std::max<qreal>(width, 0);
    return {boxWidth, width, width / Tokens::aspect, Tokens::stepFraction * width};
}

int loopBase(int count) { return count * HeroCarouselTokens::loopTurns; }

int slideOfPage(int page, int count, bool loops)
{
    if (!loops || count <= 0)
        return page;
    // The remainder keeps the sign in C++: with 5 slides, page -1 gives -1, and adding the count
    // makes it 4.
    return ((page % count) + count) % count;
}

// With 5 slides, going from page 50003 (slide 3) to slide 1 gives 50001.
int pageForSlide(int page, int current, int target, bool loops) { return loops ? page - current + target : target; }

QList<int> visibleIndices(qreal position, int count, bool loops)
{
    QList<int> candidates;
    if (loops) {
        // At 7.4 this tries 6 to 9, the only pages less than 2 away; sorted, they come out as 7,
        // 8, 6, 9.
        const int floor = qFloor(position);
        for (int i = floor - 1; i <= floor + 2; ++i)
            candidates << i;
    } else {
        for (int i = 0; i < count; ++i)
            candidates << i;
    }
    QList<int> visible;
    for (int i : candidates)
        if (i >= 0 && qAbs(i - position) < 2)
            visible << i;
    std::stable_sort(visible.begin(), visible.end(),
                     [position](int a, int b) { return qAbs(a - position) < qAbs(b - position); });
    return visible;
}

qreal scaleAt(qreal distance)
{
    using Tokens = HeroCarouselTokens;
    const qreal d = qAbs(distance);
    if (d <= 1)
        return 1 - Tokens::nearScaleDrop * d;
    // Carries on from 0.82 at distance 1 and levels off at 0.74 from distance 2.
    return 1 - Tokens::nearScaleDrop - Tokens::farScaleDrop * std::min<qreal>(d - 1, 1);
}

qreal opacityAt(qreal distance) { return std::clamp<qreal>(2 - qAbs(distance), 0, 1); }

qreal shadowAlphaAt(qreal distance)
{
    return HeroCarouselTokens::shadowAlpha * std::clamp<qreal>(1 - qAbs(distance), 0, 1);
}

qreal veilAlphaAt(qreal distance) { return HeroCarouselTokens::veilAlpha * std::clamp<qreal>(qAbs(distance), 0, 1); }

qreal titleOpacityAt(qreal distance) { return std::clamp<qreal>(1 - qAbs(distance), 0, 1); }

std::optional<QRectF> cardRect(int index, qreal position, const HeroPeekMetrics &metrics, bool rightToLeft)
{
    const qreal d = index - position;
    if (qAbs(d) >= 2)
        return std::nullopt;
    const qreal k = scaleAt(d);
    // Right to left mirrors the offset only; size and height on the page stay the same.
    const qreal centreX = metrics.boxWidth / 2 + (rightToLeft ? -d : d) * metrics.step;
    const qreal centreY = metrics.cardHeight / 2;
    const QSizeF size(metrics.cardWidth * k, metrics.cardHeight * k);
    return QRectF(QPointF(centreX - size.width() / 2, centreY - size.height() / 2), size);
}

std::optional<int> hitTest(const QPointF &point, qreal position, int count, bool loops, const HeroPeekMetrics &metrics,
                           bool rightToLeft)
{
    // Nearest first, so where cards overlap the one closer to the centre takes the hit.
    for (int index : visibleIndices(position, count, loops)) {
        const auto rect = cardRect(index, position, metrics, rightToLeft);
        // Left and top inclusive, right and bottom exclusive.
        if (rect && point.x() >= rect->left() && point.y() >= rect->top() && point.x() < rect->right()
            && point.y() < rect->bottom())
            return index;
    }
    return std::nullopt;
}

}

/*
 * Derives a card grid's column count and card width from the available width.
 */
#include "CardGridLayout.h"

#include <algorithm>
#include <cmath>

namespace zel {

CardGridLayout CardGridLayout::forWidth(double width)
{
    width = std::isfinite(width) ? std::clamp(width, 0.0, kMaxWidth) : kMaxWidth;
    if (width <= 0)
        return CardGridLayout{1, 0, 0};
    const double withGutter = width + kGutter;
    const int most = std::max(1, int(std::floor(withGutter / kMinItemWidth)));
    // For 1000: 1020 / 240 rounds up to 5 columns, under the cap of 6, each 920 / 5 = 184 wide.
    const int columns = std::clamp(int(std::ceil(withGutter / kMaxItemWidth)), 1, most);
    return CardGridLayout{columns, (width - (columns - 1) * kGutter) / columns, width};
}

}

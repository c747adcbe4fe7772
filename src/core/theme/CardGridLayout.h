#pragma once

namespace zel {

// The columns of a card grid for an available width: cards between 150 and 240 wide
// with a 20-pixel gutter, the content at most 1760 wide.
struct CardGridLayout {
    static constexpr double kGutter = 20;
    static constexpr double kMinItemWidth = 150;
    static constexpr double kMaxItemWidth = 240;
    static constexpr double kMaxWidth = 1760;

    int columns = 1;
    double itemWidth = 0;
    // The width the layout was computed for, after capping.
    double width = 0;

    static CardGridLayout forWidth(double width);

    friend bool operator==(const CardGridLayout &, const CardGridLayout &) = default;
};

}

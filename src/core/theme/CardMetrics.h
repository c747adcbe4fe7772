#pragma once

#include <algorithm>

namespace zel {

// Card, rail and hero sizes for the width of the window (logical pixels). Desktop from
// 1024 wide, tablet from 600 (desktop counts as tablet too), phone below.
class CardMetrics {
public:
    struct Sizes {
        double posterCardWidth = 0.0;
        double squareCardWidth = 0.0;
        double recentCardWidth = 0.0;
        double horizontalPadding = 0.0;
    };
    static constexpr double kDesktopWidth = 1024;
    static constexpr double kTabletWidth = 600;
    static constexpr Sizes kDesktop{170, 170, 320, 32};
    static constexpr Sizes kTablet{150, 155, 280, 24};
    static constexpr Sizes kPhone{130, 140, 240, 16};
    static constexpr double kMaxHeroPeekCardWidth = 880;
    static constexpr double kHeroChrome = 32 + 32;

    constexpr explicit CardMetrics(double screenWidth) : m_width(screenWidth) {}

    constexpr double width() const { return m_width; }
    constexpr bool isDesktop() const { return m_width >= kDesktopWidth; }
    constexpr bool isTablet() const { return m_width >= kTabletWidth; }
    // The band of widths that share one set of sizes: 0 phone, 1 tablet, 2 desktop.
    constexpr int band() const { return isDesktop() ? 2 : isTablet() ? 1 : 0; }

    constexpr double posterCardWidth() const { return sizes().posterCardWidth; }
    constexpr double squareCardWidth() const { return sizes().squareCardWidth; }
    constexpr double recentCardWidth() const { return sizes().recentCardWidth; }
    constexpr double horizontalPadding() const { return sizes().horizontalPadding; }
    static constexpr double horizontalPaddingFor(double width) { return CardMetrics(width).horizontalPadding(); }

    // Poster frames are narrower than square and circle ones. Takes the catalogue's
    // media shape (poster, square, circle).
    template<typename MediaShape>
    constexpr double cardWidthFor(MediaShape shape) const
    {
        return shape == MediaShape::poster ? posterCardWidth() : squareCardWidth();
    }

    // The featured card of the hero: about half the width, never wider than 880.
    static constexpr double heroPeekCardWidthFor(double width)
    {
        return std::clamp(width * (width >= kDesktopWidth ? 0.48 : 0.54), 0.0, kMaxHeroPeekCardWidth);
    }

    // From tablet width a 16:9 peek card with room above and below; on phones a
    // full-width box of three quarters of the width.
    constexpr double heroHeight() const
    {
        if (isTablet())
            return heroPeekCardWidthFor(m_width) / (16.0 / 9.0) + kHeroChrome;
        return std::clamp(m_width * 0.75, 160.0, 560.0);
    }

private:
    constexpr const Sizes &sizes() const { return isDesktop() ? kDesktop : isTablet() ? kTablet : kPhone; }

    double m_width = 0.0;
};

}

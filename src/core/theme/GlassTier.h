#pragma once

#include "platform/glass/painting/GlassTheme.h"

namespace zel {

// How much glass the interface draws, from none to the richest.
enum class GlassTier { off, low, balanced, high };

// The glass settings of one tier. The application runs at the fixed tier low, whatever
// the glass-quality setting says.
struct GlassTierSpec {
    GlassTier tier{};

    constexpr GlassQuality quality() const
    {
        switch (tier) {
        case GlassTier::off:
        case GlassTier::low:
            return GlassQuality::minimal;
        case GlassTier::balanced:
            return GlassQuality::standard;
        case GlassTier::high:
            break;
        }
        return GlassQuality::premium;
    }

    // The glass kit's simple theme for a brightness, at this tier's quality.
    GlassTheme theme(GlassBrightness brightness) const { return GlassTheme::simple(brightness, quality()); }

    // Only the off tier draws surfaces flat, without glass.
    constexpr bool isFlat() const { return tier == GlassTier::off; }
};

inline constexpr GlassTierSpec kAppGlassTier{GlassTier::low};

}

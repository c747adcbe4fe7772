#pragma once

namespace zel {

// How much glass the interface draws, from none to the richest.
enum class GlassTier { off, low, balanced, high };

// The rendering quality the glass kit is asked for.
enum class GlassRenderQuality { minimal, standard, premium };

// The glass settings of one tier. The application runs at the fixed tier low, whatever
// the glass-quality setting says.
struct GlassTierSpec {
    GlassTier tier;

    constexpr GlassRenderQuality quality() const
    {
        switch (tier) {
        case GlassTier::off:
        case GlassTier::low:
            return GlassRenderQuality::minimal;
        case GlassTier::balanced:
            return GlassRenderQuality::standard;
        case GlassTier::high:
            break;
        }
        return GlassRenderQuality::premium;
    }

    // Only the off tier draws surfaces flat, without glass.
    constexpr bool isFlat() const { return tier == GlassTier::off; }
};

inline constexpr GlassTierSpec kAppGlassTier{GlassTier::low};

}

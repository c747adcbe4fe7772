/*
 * Supplies the colour set that glass widgets paint with. simple() builds a theme from the token
 * table, provide() attaches one to a widget, and of() looks it up from a widget through the same
 * scope key, falling back to a built theme.
 */
#include "GlassTheme.h"

namespace zel {
namespace {

constexpr ScopeKey<GlassTheme> themeKey("zel_glass_theme");

}

// Scales the alpha the colour already has instead of replacing it: half transparent at 0.54 gives
// 0.27. The argument is a copy, so the caller's colour stays as it was.
QColor GlassTheme::withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(colour.alphaF() * alpha);
    return colour;
}

GlassTheme GlassTheme::simple(GlassBrightness brightness, GlassQuality quality)
{
    using T = GlassThemeTokens;
    const bool dark = brightness == GlassBrightness::dark;
    GlassTheme theme;
    theme.brightness = brightness;
    theme.quality = quality;
    // fromRgba keeps the alpha byte, which the QColor constructor for a QRgb ignores; the 0x24 of
    // the dark surface fill would otherwise turn opaque.
    theme.background = QColor::fromRgba(dark ? T::darkBackground : T::lightBackground);
    theme.accent = QColor::fromRgba(dark ? T::darkAccent : T::lightAccent);
    theme.onSurface = QColor::fromRgba(dark ? T::darkOnSurface : T::lightOnSurface);
    theme.label = QColor::fromRgba(dark ? T::darkLabel : T::lightLabel);
    theme.surfaceFill = QColor::fromRgba(dark ? T::darkSurfaceFill : T::lightSurfaceFill);
    theme.surfaceBorder = QColor::fromRgba(dark ? T::darkSurfaceBorder : T::lightSurfaceBorder);
    theme.highlight = QColor::fromRgba(dark ? T::darkHighlight : T::lightHighlight);
    theme.elevatedFill = QColor::fromRgba(dark ? T::darkElevatedFill : T::lightElevatedFill);
    theme.barrier = QColor::fromRgba(dark ? T::darkBarrier : T::lightBarrier);
    theme.destructive = QColor::fromRgba(dark ? T::darkSystemRed : T::lightSystemRed);
    theme.success = QColor::fromRgba(dark ? T::darkSuccess : T::lightSuccess);
    theme.premium = QColor::fromRgba(dark ? T::darkPremium : T::lightPremium);
    return theme;
}

GlassTheme GlassTheme::of(const QWidget *widget)
{
    if (auto theme = themeKey.find(widget))
        return *theme;
    return simple(GlassBrightness::dark);
}

void GlassTheme::provide(QWidget *provider, const GlassTheme &theme)
{
    themeKey.provide(provider, theme);
}

}

#pragma once

#include "platform/glass/WidgetScope.h"

#include <QColor>
#include <QMetaType>

namespace zel {

enum class GlassBrightness { light, dark };

// How much effort a surface spends on looking like glass. Nothing here blurs: even the
// richest quality only adds a highlight gradient to the translucent fill.
enum class GlassQuality { minimal, standard, premium };

// The colours of the glass kit for one brightness. Widgets read the theme of their
// nearest provider (GlassTheme::of); the root window provides it once.
struct GlassTheme {
    GlassBrightness brightness = GlassBrightness::dark;
    GlassQuality quality = GlassQuality::minimal;

    QColor background;       // scaffold behind every page
    QColor accent;           // the theme's primary colour
    QColor onSurface;        // text and rings drawn over surfaces
    QColor label;            // the platform label colour
    QColor surfaceFill;      // translucent fill of filled surfaces
    QColor surfaceBorder;    // hairline around filled surfaces
    QColor highlight;        // top of the highlight gradient on richer qualities
    QColor elevatedFill;     // sheets, dialogs, menus, toasts: nearly opaque
    QColor barrier;          // dims the page under a modal overlay
    QColor destructive;      // the platform system red for this brightness
    QColor success;
    QColor premium;

    bool isDark() const { return brightness == GlassBrightness::dark; }
    QColor error() const { return destructive; }
    // The colour with its alpha multiplied, the way the kit writes "at 54 % alpha".
    static QColor withAlpha(QColor colour, qreal alpha);

    // The kit's plain theme for a brightness.
    static GlassTheme simple(GlassBrightness brightness, GlassQuality quality = GlassQuality::minimal);

    // The theme of the nearest provider; the dark simple theme without one.
    static GlassTheme of(const QWidget *widget);
    static void provide(QWidget *provider, const GlassTheme &theme);
};

// Colour values of the simple themes.
struct GlassThemeTokens {
    static constexpr QRgb darkBackground = 0xFF07090E;
    static constexpr QRgb lightBackground = 0xFFF2F3F7;
    static constexpr QRgb darkAccent = 0xFFF0B0FF;
    static constexpr QRgb lightAccent = 0xFF9214AE;
    static constexpr QRgb darkOnSurface = 0xFFEDE4EE;
    static constexpr QRgb lightOnSurface = 0xFF1E1A20;
    static constexpr QRgb darkLabel = 0xFFFFFFFF;
    static constexpr QRgb lightLabel = 0xFF000000;
    static constexpr QRgb darkSurfaceFill = 0x24FFFFFF;
    static constexpr QRgb lightSurfaceFill = 0xB8FFFFFF;
    static constexpr QRgb darkSurfaceBorder = 0x2EFFFFFF;
    static constexpr QRgb lightSurfaceBorder = 0x1F000000;
    static constexpr QRgb darkHighlight = 0x1FFFFFFF;
    static constexpr QRgb lightHighlight = 0x66FFFFFF;
    static constexpr QRgb darkElevatedFill = 0xFF1B1D24;
    static constexpr QRgb lightElevatedFill = 0xFFFCFCFE;
    static constexpr QRgb darkBarrier = 0x73000000;
    static constexpr QRgb lightBarrier = 0x40000000;
    // The system reds in their increased-contrast form, lighter still on dark: red words
    // (sign out, delete, errors) stand out 4.5:1 from the sheets and buttons they sit on.
    static constexpr QRgb darkSystemRed = 0xFFFF8A80;
    static constexpr QRgb lightSystemRed = 0xFFD70015;
    static constexpr QRgb darkSuccess = 0xFF30D158;
    static constexpr QRgb lightSuccess = 0xFF34C759;
    static constexpr QRgb darkPremium = 0xFFFFD60A;
    static constexpr QRgb lightPremium = 0xFF7F5A00;
};

}

Q_DECLARE_METATYPE(zel::GlassTheme)

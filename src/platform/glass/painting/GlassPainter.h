#pragma once

#include "GlassShape.h"
#include "GlassTheme.h"

#include <QColor>
#include <QFont>
#include <QPainter>

namespace zel {

// How a glass surface fills its shape.
enum class GlassStyle {
    filled,      // translucent glass with a hairline edge; a tint colours the glass
    prominent,   // denser, brighter glass; a tint becomes an almost opaque fill
    transparent, // no fill and no edge, only the content
    flat,        // a plain fill of the tint colour, no edge
};

// Opacities of the glass fills.
struct GlassPainterTokens {
    static constexpr qreal hairline = 1.0;
    static constexpr qreal tintedFilledAlpha = 0.45;
    static constexpr qreal prominentTintAlpha = 0.94;
    static constexpr qreal prominentDarkFillAlpha = 0.22;
    static constexpr qreal prominentLightFillAlpha = 0.92;
    static constexpr qreal prominentBorderBoost = 1.6;
};

// Paints glass surfaces with plain vector fills so they stay sharp at any pixel ratio.
namespace GlassPainter {

void paintSurface(QPainter &painter, const QRectF &rect, const GlassShape &shape, GlassStyle style,
                  const GlassTheme &theme, const QColor &tint = QColor());
// The same, painted afresh each time: for a box that moves or resizes with a value (a
// slider's fill and thumb), whose kept faces would only fill the face cache.
void paintMovingSurface(QPainter &painter, const QRectF &rect, const GlassShape &shape, GlassStyle style,
                        const GlassTheme &theme, const QColor &tint = QColor());
// The opaque surface of sheets, dialogs, menus and toasts.
void paintElevated(QPainter &painter, const QRectF &rect, const GlassShape &shape, const GlassTheme &theme);
// A border of the given width drawn on the inside of the shape, over an optional fill.
void paintInsideBorder(QPainter &painter, const QRectF &rect, const GlassShape &shape, const QColor &stroke,
                       qreal width, const QColor &fill = QColor());

}

// One line of text drawn into a box.
namespace GlassText {

enum class Fit { elide, scaleDown };

QFont font(const QWidget *widget, qreal pixelSize, QFont::Weight weight);
qreal width(const QFont &font, const QString &text);
qreal lineHeight(const QFont &font);
// Draws the text in one line inside rect. The alignment is logical (leading/trailing
// follow the direction). elide cuts the end with an ellipsis; scaleDown shrinks the
// whole line until it fits.
void drawLine(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour,
              Qt::Alignment alignment, Qt::LayoutDirection direction, Fit fit = Fit::elide);

}

}

/*
 * Paints the kit's panels and outlines from a shape and a theme, and sets single lines of text.
 * Still surfaces and inside borders go through GlassFaces under a key made of their inputs, with
 * the Direct helpers doing the painting when no kept face exists; moving and elevated surfaces
 * skip that store. The small fill and hairline helpers change pen and brush without restoring
 * them, so their callers wrap them in save and restore. The text functions work on their own and
 * measure with the same font they are given.
 */
#include "GlassPainter.h"

#include "GlassFaces.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QStyle>
#include <QTextOption>
#include <QWidget>

namespace zel {
namespace {

using Tokens = GlassPainterTokens;

void strokeHairline(QPainter &painter, const QRectF &rect, const GlassShape &shape, const QColor &colour)
{
    const qreal half = Tokens::hairline / 2;
    painter.setPen(QPen(colour, Tokens::hairline));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so path and shape are both drawn in by half its width to keep the
    // line inside rect. A kept face holds only the box, and a line centred on the edge would lose
    // its outer half.
    painter.drawPath(shape.inflated(-half).path(rect.adjusted(half, half, -half, -half)));
}

void fillWithHighlight(QPainter &painter, const QRectF &rect, const QPainterPath &path, const QColor &fill,
                       const GlassTheme &theme)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
    if (theme.quality == GlassQuality::minimal)
        return;
    // The highlight fades out by half the height; below that the last stop carries on and the fill
    // shows unchanged.
    QLinearGradient gloss(rect.topLeft(), rect.bottomLeft());
    gloss.setColorAt(0, theme.highlight);
    gloss.setColorAt(0.5, Qt::transparent);
    painter.setBrush(gloss);
    painter.drawPath(path);
}

// An invalid tint means none was asked for. The filled and prominent styles replace a tint's alpha
// with their own, while flat uses the tint as it comes and gets neither highlight nor hairline.
void paintSurfaceDirect(QPainter &painter, const QRectF &rect, const GlassShape &shape, GlassStyle style,
                        const GlassTheme &theme, const QColor &tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = shape.path(rect);
    switch (style) {
    case GlassStyle::filled: {
        const QColor fill = tint.isValid() ? GlassTheme::withAlpha(tint, Tokens::tintedFilledAlpha) : theme.surfaceFill;
        fillWithHighlight(painter, rect, path, fill, theme);
        strokeHairline(painter, rect, shape, theme.surfaceBorder);
        break;
    }
    case GlassStyle::prominent: {
        QColor fill = tint;
        if (fill.isValid())
            fill = GlassTheme::withAlpha(fill, Tokens::prominentTintAlpha);
        else
            fill = GlassTheme::withAlpha(Qt::white, theme.isDark() ? Tokens::prominentDarkFillAlpha
                                                                   : Tokens::prominentLightFillAlpha);
        fillWithHighlight(painter, rect, path, fill, theme);
        strokeHairline(painter, rect, shape, GlassTheme::withAlpha(theme.surfaceBorder, Tokens::prominentBorderBoost));
        break;
    }
    case GlassStyle::flat:
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint.isValid() ? tint : theme.surfaceFill);
        painter.drawPath(path);
        break;
    case GlassStyle::transparent:
        break;
    }
    painter.restore();
}

void paintInsideBorderDirect(QPainter &painter, const QRectF &rect, const GlassShape &shape, const QColor &stroke,
                             qreal width, const QColor &fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.isValid()) {
        // The fill goes first and covers the whole shape, so the stroke lies on top of its outer
        // edge.
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(shape.path(rect));
    }
    const qreal half = width / 2;
    painter.setPen(QPen(stroke, width));
    painter.setBrush(Qt::NoBrush);
    // For a width of 2 on a rect from 0 to 100, the path runs from 1 to 99 and the line covers 0
    // to 2 and 98 to 100.
    painter.drawPath(shape.inflated(-half).path(rect.adjusted(half, half, -half, -half)));
    painter.restore();
}

}

namespace GlassPainter {

void paintSurface(QPainter &painter, const QRectF &rect, const GlassShape &shape, GlassStyle style,
                  const GlassTheme &theme, const QColor &tint)
{
    if (style == GlassStyle::transparent || rect.isEmpty())
        return;
    // The fill, hairline and highlight depend only on these: drawn once per size and ratio.
    const QByteArray key = GlassFaces::Key("surface") << style << shape.kind() << shape.radius() << tint.isValid() << tint.rgba64()
                           << theme.surfaceFill.rgba64() << theme.surfaceBorder.rgba64() << theme.highlight.rgba64()
                           << theme.quality << theme.brightness;
    // Each theme value that paintSurfaceDirect reads has to be in the key, or a surface kept under
    // one theme would be copied under another. Whether the tint is valid is keyed apart from its
    // components, since an invalid colour can hold the same ones as black.
    GlassFaces::draw(painter, rect, key, [&](QPainter &facePainter, const QRectF &box) {
        paintSurfaceDirect(facePainter, box, shape, style, theme, tint);
    });
}

// The same picture without the store: while a surface moves or resizes, nearly every frame would
// have a new size or pixel offset, and so a new lookup that is hardly ever met again.
void paintMovingSurface(QPainter &painter, const QRectF &rect, const GlassShape &shape, GlassStyle style,
                        const GlassTheme &theme, const QColor &tint)
{
    if (style != GlassStyle::transparent && !rect.isEmpty())
        paintSurfaceDirect(painter, rect, shape, style, theme, tint);
}

void paintElevated(QPainter &painter, const QRectF &rect, const GlassShape &shape, const GlassTheme &theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    fillWithHighlight(painter, rect, shape.path(rect), theme.elevatedFill, theme);
    strokeHairline(painter, rect, shape, theme.surfaceBorder);
    painter.restore();
}

void paintInsideBorder(QPainter &painter, const QRectF &rect, const GlassShape &shape, const QColor &stroke,
                       qreal width, const QColor &fill)
{
    // Focus rings and outlines come out the same for a size: drawn once and copied.
    const QByteArray key = GlassFaces::Key("border") << shape.kind() << shape.radius() << stroke.isValid()
                           << stroke.rgba64() << width << fill.isValid() << fill.rgba64();
    // Empty rects need no check here, as draw returns at once for them.
    GlassFaces::draw(painter, rect, key, [&](QPainter &facePainter, const QRectF &box) {
        paintInsideBorderDirect(facePainter, box, shape, stroke, width, fill);
    });
}

}

namespace GlassText {

QFont font(const QWidget *widget, qreal pixelSize, QFont::Weight weight)
{
    QFont f = widget ? widget->font() : QFont();
    // QFont refuses pixel sizes of zero or less, so small values are raised to 1.
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    f.setWeight(weight);
    return f;
}

qreal width(const QFont &font, const QString &text) { return QFontMetricsF(font).horizontalAdvance(text); }

qreal lineHeight(const QFont &font) { return QFontMetricsF(font).height(); }

void drawLine(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour,
              Qt::Alignment alignment, Qt::LayoutDirection direction, Fit fit)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    painter.save();
    QFont drawn = font;
    QString shown = text;
    const qreal natural = width(font, text);
    if (natural > rect.width()) {
        if (fit == Fit::scaleDown) {
            // Text 200 wide in a rect of 150 takes a font of 20 pixels down to 15; cutting off the
            // fraction keeps it from rounding up past the width. The font must carry a pixel size,
            // as those from font() do: one set in points reports -1 and would end up at 1.
            drawn.setPixelSize(std::max(1, int(font.pixelSize() * rect.width() / natural)));
        } else {
            shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
        }
    }
    // Turns a leading alignment into an actual side: AlignLeft becomes right for right-to-left
    // text, unless AlignAbsolute is set.
    QTextOption option(QStyle::visualAlignment(direction, alignment));
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    painter.setFont(drawn);
    painter.setPen(colour);
    painter.setLayoutDirection(direction);
    painter.drawText(rect, shown, option);
    painter.restore();
}

}

}

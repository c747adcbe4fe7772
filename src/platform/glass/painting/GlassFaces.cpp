#include "GlassFaces.h"

#include "base/ProcessServices.h"

#include <QCache>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace zel {
namespace {

using Tokens = GlassFacesTokens;

// A face cut in three bands: the rows where every pixel is opaque are kept without an
// alpha channel, so drawing them is a plain copy; only the bands above and below (the
// rounded corners of artwork, say) are blended. A face with no such rows keeps all its
// rows in the first band.
struct GlassKeptFace {
    QPixmap top;
    QPixmap opaque;
    QPixmap bottom;

    int cost() const
    {
        qint64 bytes = 0;
        for (const QPixmap *band : {&top, &opaque, &bottom})
            bytes += qint64(band->width()) * band->height() * 4;
        return std::max(1, int(bytes / 1024));
    }
};

QCache<QByteArray, GlassKeptFace> &glassFaceStore()
{
    return ProcessServices::get(
        [] { return std::make_unique<QCache<QByteArray, GlassKeptFace>>(int(Tokens::cacheBytes / 1024)); });
}

QCache<QByteArray, bool> &glassSeenBoxes()
{
    return ProcessServices::get([] { return std::make_unique<QCache<QByteArray, bool>>(Tokens::seenBoxes); });
}

bool isOpaqueFaceRow(const QImage &image, int y)
{
    const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    return std::all_of(pixels, pixels + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; });
}

GlassKeptFace keptFaceOf(const QImage &image)
{
    // The longest run of fully opaque rows; a short one is not worth a band of its own.
    int runStart = 0;
    int bestStart = 0;
    int bestLength = 0;
    for (int y = 0; y <= image.height(); ++y) {
        if (y < image.height() && isOpaqueFaceRow(image, y))
            continue;
        if (y - runStart > bestLength) {
            bestStart = runStart;
            bestLength = y - runStart;
        }
        runStart = y + 1;
    }
    GlassKeptFace face;
    if (bestLength < Tokens::minOpaqueRows) {
        // A copy: the painted image holds on to its paint engine for as long as its
        // pixels live, several kilobytes that no cost would count.
        face.top = QPixmap::fromImage(image.copy());
        return face;
    }
    const int width = image.width();
    const auto band = [&](int y, int rows, QImage::Format format) {
        if (rows <= 0)
            return QPixmap();
        QImage part = image.copy(0, y, width, rows).convertToFormat(format);
        part.setDevicePixelRatio(image.devicePixelRatio());
        return QPixmap::fromImage(std::move(part));
    };
    face.top = band(0, bestStart, QImage::Format_ARGB32_Premultiplied);
    face.opaque = band(bestStart, bestLength, QImage::Format_RGB32);
    const int below = bestStart + bestLength;
    face.bottom = band(below, image.height() - below, QImage::Format_ARGB32_Premultiplied);
    return face;
}

// Whether a copy of a pixmap drawn at the device's pixel ratio lands exactly where and
// how a direct paint would.
bool paintsLikeDirect(const QPainter &painter)
{
    const QTransform &device = painter.deviceTransform();
    return device.type() <= QTransform::TxScale && device.m11() > 0 && device.m11() == device.m22()
           && painter.opacity() == 1 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

}

namespace GlassFaces {

void draw(QPainter &painter, const QRectF &box, const QByteArray &key, const Paint &paint)
{
    if (box.isEmpty())
        return;
    if (!paintsLikeDirect(painter)) {
        paint(painter, box);
        return;
    }
    const QTransform &device = painter.deviceTransform();
    const qreal ratio = device.m11();
    const QRectF deviceBox = device.mapRect(box);
    const QRect pixels = deviceBox.toAlignedRect();
    if (qint64(pixels.width()) * pixels.height() * 4 > Tokens::maxFaceBytes) {
        paint(painter, box);
        return;
    }
    // The box's offset inside its first device pixel decides how its edges antialias.
    const QPointF phase = deviceBox.topLeft() - QPointF(pixels.topLeft());
    const QByteArray lookup = Key(key) << ratio << deviceBox.width() << deviceBox.height() << phase.x() << phase.y();
    GlassKeptFace face;
    if (const GlassKeptFace *known = glassFaceStore().object(lookup)) {
        face = *known;
    } else if (!glassSeenBoxes().remove(lookup)) {
        glassSeenBoxes().insert(lookup, new bool(true));
        paint(painter, box);
        return;
    } else {
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(ratio);
        QPainter facePainter(&image);
        facePainter.setRenderHints(painter.renderHints());
        facePainter.setLayoutDirection(painter.layoutDirection());
        paint(facePainter, QRectF(phase / ratio, box.size()));
        facePainter.end();
        face = keptFaceOf(image);
        glassFaceStore().insert(lookup, new GlassKeptFace(face), face.cost());
    }
    // Back to logical coordinates: each piece's first row lands on its device pixels.
    // Copied a few rows at a time: for a taller copy the painter may blend line by line
    // and hand the lines out to helper threads (a scroll bar's groove at a pixel ratio
    // of 2 does), and waking them costs more than the copy.
    const QTransform logical = device.inverted();
    int row = pixels.top();
    for (const QPixmap *band : {&face.top, &face.opaque, &face.bottom}) {
        for (int y = 0; y < band->height(); y += Tokens::rowsPerCopy) {
            const QRectF rows(0, y, band->width(), std::min(Tokens::rowsPerCopy, band->height() - y));
            painter.drawPixmap(QRectF(logical.map(QPointF(pixels.left(), row + y)), rows.size() / ratio), *band, rows);
        }
        row += band->height();
    }
}

void clear()
{
    glassFaceStore().clear();
    glassSeenBoxes().clear();
}

int keptCount() { return int(glassFaceStore().count()); }

}

}

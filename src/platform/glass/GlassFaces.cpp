#include "GlassFaces.h"

#include <QCache>
#include <QPainter>
#include <QPixmap>

namespace zel {
namespace {

using Tokens = GlassFacesTokens;

QCache<QByteArray, QPixmap> &glassFaceStore()
{
    static QCache<QByteArray, QPixmap> store(int(Tokens::cacheBytes / 1024));
    return store;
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
    QPixmap face;
    if (const QPixmap *known = glassFaceStore().object(lookup)) {
        face = *known;
    } else {
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(ratio);
        QPainter facePainter(&image);
        facePainter.setRenderHints(painter.renderHints());
        facePainter.setLayoutDirection(painter.layoutDirection());
        paint(facePainter, QRectF(phase / ratio, box.size()));
        facePainter.end();
        face = QPixmap::fromImage(std::move(image));
        glassFaceStore().insert(lookup, new QPixmap(face), std::max(1, int(face.width() * face.height() * 4 / 1024)));
    }
    // Back to logical coordinates: the point that lands on the first device pixel.
    painter.drawPixmap(device.inverted().map(QPointF(pixels.topLeft())), face);
}

void clear()
{
    glassFaceStore().clear();
}

}

}

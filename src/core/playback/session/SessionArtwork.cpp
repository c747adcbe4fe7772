/*
 * Chooses the picture address that the desktop's media controls get for an item. Artwork whose
 * address passes the secure web check is handed on as it is; anything else falls through to a PNG
 * in the cache folder. That PNG is drawn only while its path does not exist, so items that share a
 * kind and a gradient index share one file.
 */
#include "SessionArtwork.h"

#include "base/WebUrl.h"
#include "core/models/MediaItem.h"
#include "core/widgets/media/ArtPalette.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "platform/glass/painting/GlassGlyph.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>

namespace zel {
namespace {

// The placeholder drawn at the session's size: what a card without artwork shows.
QImage sessionPlaceholder(const MediaItem &item)
{
    using Tokens = SessionArtworkTokens;
    QImage image(Tokens::side, Tokens::side, QImage::Format_RGB32);
    QPainter painter(&image);
    const QRectF box(image.rect());
    ArtPalette::paint(painter, box, item.artSeed(), true, Qt::LeftToRight);
    // Centres the glyph: the box centre is (128, 128), and half the glyph side is 48, so it covers
    // 80 to 176 on both axes.
    const QRectF glyph(box.center() - QPointF(Tokens::glyphSide, Tokens::glyphSide) / 2,
                       QSizeF(Tokens::glyphSide, Tokens::glyphSide));
    GlassGlyphs::paint(painter, placeholderGlyphFor(item.kind()), glyph,
                       QColor::fromRgbF(1, 1, 1, Tokens::glyphAlpha));
    painter.end();
    return image;
}

std::optional<QUrl> generatedArtUri(const MediaItem &item)
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/session-art"));
    const QString path = folder.filePath(QStringLiteral("%1-%2.png")
                                             .arg(mediaKindName(item.kind()))
                                             .arg(ArtPalette::indexFor(item.artSeed())));
    if (!QFileInfo::exists(path)) {
        if (!folder.mkpath(QStringLiteral(".")))
            return std::nullopt;
        QSaveFile file(path);
        // The save file replaces the target only on commit, so a failed drawing or write leaves no
        // partial PNG that the existence check would later accept.
        if (!file.open(QIODevice::WriteOnly) || !sessionPlaceholder(item).save(&file, "PNG") || !file.commit())
            return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}

}

std::optional<QUrl> mediaSessionArtUri(const MediaItem &item)
{
    if (const std::optional<QString> &artwork = item.artworkUrl()) {
        const QUrl parsed(*artwork, QUrl::StrictMode);
        if (isSecureWebUrl(parsed))
            return parsed;
    }
    return generatedArtUri(item);
}

}

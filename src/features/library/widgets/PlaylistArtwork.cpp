/*
 * Draws a playlist's square picture in a form that is fixed at construction from the number of
 * items. The constructor picks the form and, unless the list is empty, fills a grid with artwork
 * children that do the drawing. The paint handler works only for the empty form, which has no
 * children. Nothing here changes the form later, so a playlist whose items changed needs a new
 * widget.
 */
#include "PlaylistArtwork.h"

#include "core/widgets/media/ArtworkImage.h"
#include "LibraryIcons.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

namespace zel {

// With mosaicFrom at 4, no items give icon, 1 to 3 give single and 4 or more give mosaic. The tile
// loop relies on this split: it reads one item or four, so its index stays inside the list.
PlaylistArtwork::PlaylistArtwork(const QList<MediaItem> &items, int size, qreal radius, QWidget *parent)
    : QWidget(parent),
      m_form(items.isEmpty() ? Form::icon : items.size() < PlaylistArtworkTokens::mosaicFrom ? Form::single : Form::mosaic),
      m_radius(radius)
{
    setFixedSize(size, size);
    if (m_form == Form::icon)
        return;
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const int tiles = m_form == Form::single ? 1 : PlaylistArtworkTokens::mosaicFrom;
    for (int i = 0; i < tiles; ++i) {
        const MediaItem &item = items.at(i);
        auto *art = new ArtworkImage;
        art->setObjectName(QStringLiteral("playlist-art-%1").arg(i));
        // Only the outer corners of the square are rounded: the whole is clipped below.
        art->setSource(item.artworkUrl(), item.artSeed(), MediaShape::square, libraryIcon(62571),
                       m_form == Form::single ? radius : 0);
        // Fills row by row: tiles 0 to 3 land at (0,0), (0,1), (1,0) and (1,1).
        grid->addWidget(art, i / 2, i % 2);
    }
    if (m_form == Form::mosaic) {
        // Mosaic corners follow the playlist's radius through a mask on the whole square.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
        // The mask also clips the child tiles, which painting in this widget could not do. It
        // works in whole pixels, so its corners are not antialiased.
        setMask(QRegion(clip.toFillPolygon().toPolygon()));
    }
}

void PlaylistArtwork::paintEvent(QPaintEvent *)
{
    if (m_form != Form::icon)
        return;
    using T = PlaylistArtworkTokens;
    const GlassTheme theme = GlassTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(clip, GlassTheme::withAlpha(theme.onSurface, T::emptyFillAlpha));
    // The icon scales with the widget: at a width of 100 it is 36 wide and starts 32 from the left
    // edge.
    const qreal icon = width() * T::emptyIconRatio;
    const QRectF box(QPointF((width() - icon) / 2, (height() - icon) / 2), QSizeF(icon, icon));
    GlassGlyphs::paint(painter, libraryIcon(63270), box, GlassTheme::withAlpha(theme.onSurface, T::emptyIconAlpha));
}

}

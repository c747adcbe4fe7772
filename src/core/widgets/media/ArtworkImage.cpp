/*
 * Shows one artwork picture and decides when to ask the shared cache for it. A new source, a
 * resize or a show event leads to reload(), which works out the URL and decode size, then takes
 * the picture from memory or starts a fetch. A generation counter ties each answer to its request,
 * so a late one is dropped. Painting follows the state: picture, shimmer or glyph, over the seeded
 * gradient.
 */
#include "ArtworkImage.h"

#include "ArtPalette.h"
#include "ArtworkImageCache.h"
#include "ArtworkUrl.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "platform/glass/painting/GlassFaces.h"
#include "platform/glass/painting/GlassShape.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>
#include <QPointer>

namespace zel {

using Tokens = ArtworkImageTokens;

ArtworkImage::ArtworkImage(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ArtworkImage::setSource(const std::optional<QString> &url, qint64 artSeed, MediaShape shape, GlassGlyph glyph,
                             qreal radius)
{
    // An empty URL counts as none, so the rest of the class tests only for a missing value.
    m_url = url && !url->isEmpty() ? url : std::nullopt;
    m_seed = artSeed;
    m_shape = shape;
    m_glyph = glyph;
    m_radius = radius;
    // Makes reload() go past its check for an unchanged request.
    m_requested.clear();
    reload();
    update();
}

QPainterPath ArtworkImage::clipPath() const
{
    return clipPathIn(rect());
}

QPainterPath ArtworkImage::clipPathIn(const QRectF &box) const
{
    if (m_shape == MediaShape::circle)
        return GlassShape::oval().path(box);
    return GlassShape::rounded(m_radius).path(box);
}

void ArtworkImage::setState(State state)
{
    // stateChanged is emitted for real changes only.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
    update();
}

void ArtworkImage::reload()
{
    if (!m_url) {
        // Voids a fetch still under way, which would otherwise put its picture over the
        // placeholder.
        ++m_generation;
        m_image = QImage();
        setState(State::placeholder);
        return;
    }
    // A hidden widget loads nothing; showEvent() calls reload() again.
    if (!isVisible())
        return;
    const qreal ratio = devicePixelRatioF();
    const auto decodeSize = artworkDecodeSize(size(), ratio);
    if (!decodeSize)
        return;
    const QString requested = artworkUrlForSize(*m_url, width(), ratio);
    // Many resizes lead to the same URL and decode size and need no new load.
    if (requested == m_requested && *decodeSize == m_decodeSize)
        return;
    m_requested = requested;
    m_decodeSize = *decodeSize;
    const int generation = ++m_generation;
    // A picture in memory shows at once, without passing through the loading state.
    if (auto hit = appArtworkCache().cached(requested, *decodeSize)) {
        m_image = *hit;
        setState(State::loaded);
        return;
    }
    m_image = QImage();
    setState(State::loading);
    fetch(generation, requested, *decodeSize);
}

// The parameters are values because the coroutine goes on after reload() has returned.
QCoro::Task<void> ArtworkImage::fetch(int generation, QString url, QSize decodeSize)
{
    // The widget may be destroyed during the wait, so members are reached through this pointer
    // afterwards.
    QPointer<ArtworkImage> self(this);
    const QImage image = co_await appArtworkCache().load(url, decodeSize);
    // A newer source or size voids this answer.
    if (!self || generation != self->m_generation)
        co_return;
    self->m_image = image;
    self->setState(image.isNull() ? State::failed : State::loaded);
}

void ArtworkImage::resizeEvent(QResizeEvent *)
{
    reload();
}

void ArtworkImage::showEvent(QShowEvent *)
{
    reload();
}

void ArtworkImage::paintFace(QPainter &painter, const QRectF &box, bool darkTheme) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Set before any drawing, so gradient, picture, shimmer and glyph all stay inside the outline.
    painter.setClipPath(clipPathIn(box));
    ArtPalette::paint(painter, box, m_seed, darkTheme, layoutDirection());
    switch (m_state) {
    case State::loaded:
        painter.drawImage(box, m_image);
        break;
    case State::loading:
        ShimmerPlaceholder::paint(painter, box, ShimmerShape::block, 0);
        break;
    case State::placeholder:
    case State::failed: {
        // The glyph shrinks to fit a small box: 64 by 30 gives a side of 30, 200 by 200 gives the
        // full 40.
        const qreal side = std::min({Tokens::glyphSize, box.width(), box.height()});
        const QColor ink = darkTheme ? GlassTheme::withAlpha(Qt::white, Tokens::darkGlyphAlpha)
                                     : GlassTheme::withAlpha(Qt::black, Tokens::lightGlyphAlpha);
        GlassGlyphs::paint(painter, m_glyph, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side), ink);
        break;
    }
    }
}

void ArtworkImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool dark = GlassTheme::of(this).isDark();
    // Clipping the picture to its rounded outline over the gradient is the costly part
    // of a card: it is done once per image, size, shape and pixel ratio, and copied.
    const qint64 image = m_state == State::loaded ? m_image.cacheKey() : 0;
    // Everything paintFace() reads must be in the key, or a stale face would be drawn. The picture
    // counts only once loaded; until then 0 stands in for it.
    const QByteArray key = GlassFaces::Key("artwork") << image << m_state << m_seed << m_shape << m_glyph << m_radius
                           << dark << layoutDirection();
    GlassFaces::draw(painter, rect(), key,
                     [&](QPainter &facePainter, const QRectF &box) { paintFace(facePainter, box, dark); });
}

}

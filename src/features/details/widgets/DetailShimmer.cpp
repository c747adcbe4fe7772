#include "DetailShimmer.h"

#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "DetailLayout.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QVBoxLayout>

namespace zel {
namespace {

// Only the audio cover depends on the width: 450 gives a side of 270, and 800 gives 480, which is
// capped at 320. The other shapes have fixed sizes.
QSize shimmerCoverSize(DetailCoverShape kind, int width)
{
    switch (kind) {
    case DetailCoverShape::poster:
        return DetailHeroTokens::posterCover;
    case DetailCoverShape::circle:
        return DetailHeroTokens::circleCover;
    case DetailCoverShape::square:
        return DetailHeroTokens::squareCover;
    case DetailCoverShape::audio: {
        const int side = qRound(audioDetailCoverSize(width));
        return {side, side};
    }
    }
    // Reached only when kind matches none of the cases above; the square size then serves as the
    // fallback.
    return DetailHeroTokens::squareCover;
}

// A skeleton block that stretches across its row, keeping its height.
class StretchedShimmer : public ShimmerPlaceholder {
public:
    StretchedShimmer(int height, qreal radius, QWidget *parent)
        : ShimmerPlaceholder(0, height, ShimmerShape::block, radius, parent)
    {
        // Expanding lets the row's layout give the block all the width between the insets, while
        // the fixed height keeps the column from squeezing or stretching it.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(height);
    }
};

}

// The seed is read only during construction and not stored, so an item that becomes known later
// needs a new skeleton.
DetailShimmer::DetailShimmer(DetailCoverShape kind, int rows, const std::optional<MediaItem> &seed, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_rows(rows)
{
    setObjectName(QStringLiteral("detail-shimmer"));
    const bool audio = kind == DetailCoverShape::audio;
    // The parent's width is read once, and 800 stands in when there is no parent or it has no
    // width yet. The sizes derived from it stay as they are on a later resize: at 800 the title
    // block is 400 wide and the subtitle block 240.
    const int width = parent && parent->width() > 0 ? parent->width() : 800;
    auto *column = new QVBoxLayout(this);
    // The top margin leaves room for the hero's top bar, plus the extra padding that audio pages
    // have, so the cover starts at a matching height.
    column->setContentsMargins(0, DetailHeroTokens::topBar + (audio ? DetailHeroTokens::audioTopPadding : 0), 0,
                               DetailShimmerTokens::bottomPadding);
    column->setSpacing(0);
    const QSize cover = shimmerCoverSize(kind, width);
    const qreal radius = audio ? DetailHeroTokens::audioCoverRadius : DetailHeroTokens::coverRadius;
    QWidget *art;
    if (seed) {
        auto *image = new ArtworkImage(this);
        // Anything but a circle is passed as square, posters included; the poster's proportions
        // come from the fixed size set below.
        image->setSource(seed->artworkUrl(), seed->artSeed(),
                         kind == DetailCoverShape::circle ? MediaShape::circle : MediaShape::square, GlassGlyph::none,
                         radius);
        art = image;
    } else {
        art = new ShimmerPlaceholder(cover.width(), cover.height(),
                                     kind == DetailCoverShape::circle ? ShimmerShape::circle : ShimmerShape::block,
                                     radius, this);
    }
    art->setObjectName(QStringLiteral("detail-shimmer-artwork"));
    // Applied to both kinds of artwork, so a known cover and its placeholder take the same space.
    art->setFixedSize(cover);
    column->addWidget(art, 0, Qt::AlignHCenter);
    column->addSpacing(audio ? DetailHeroTokens::audioGapAfterCover : DetailHeroTokens::gapAfterCover);
    if (seed) {
        auto *title = new GlassLabel(seed->title(), DetailHeroTokens::titleSize, QFont::Bold, this);
        title->setAlignment(Qt::AlignHCenter);
        column->addWidget(title);
    } else {
        column->addWidget(new ShimmerPlaceholder(width / 2, DetailShimmerTokens::titleHeight, ShimmerShape::line,
                                                 DetailShimmerTokens::lineRadius, this),
                          0, Qt::AlignHCenter);
    }
    column->addSpacing(DetailHeroTokens::gapAfterTitle);
    // A seed with an empty subtitle still gets the placeholder, so the line keeps its place while
    // the page loads.
    if (seed && !seed->subtitle().isEmpty()) {
        auto *subtitle = new GlassLabel(seed->subtitle(), DetailHeroTokens::subtitleSize, QFont::Normal, this);
        subtitle->setAlpha(DetailHeroTokens::subtitleAlpha);
        subtitle->setAlignment(Qt::AlignHCenter);
        column->addWidget(subtitle);
    } else {
        column->addWidget(new ShimmerPlaceholder(width * DetailShimmerTokens::subtitleFraction,
                                                 DetailShimmerTokens::subtitleHeight, ShimmerShape::line,
                                                 DetailShimmerTokens::lineRadius, this),
                          0, Qt::AlignHCenter);
    }
    column->addSpacing(DetailShimmerTokens::gapBeforeRows);
    // Each row adds 56 plus a gap of 14, so 6 rows take 420. A count of 0 or less adds none.
    for (int i = 0; i < rows; ++i) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(DetailShimmerTokens::rowInset, 0, DetailShimmerTokens::rowInset, 0);
        // The block sits in a layout of its own because the column has no side margins; the row
        // supplies the 16 on each side.
        row->addWidget(new StretchedShimmer(DetailShimmerTokens::rowHeight, DetailShimmerTokens::rowRadius, this));
        column->addLayout(row);
        column->addSpacing(DetailShimmerTokens::rowGap);
    }
    // Spare height collects here, below the rows, instead of spreading the blocks apart.
    column->addStretch(1);
}

}

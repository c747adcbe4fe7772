#pragma once

#include "DetailHero.h"
#include "core/models/MediaItem.h"

#include <QWidget>
#include <optional>

namespace zel {

struct DetailShimmerTokens {
    static constexpr int bottomPadding = 24;
    static constexpr int gapBeforeRows = 28;
    static constexpr int rowHeight = 56;
    static constexpr qreal rowRadius = 14;
    static constexpr int rowGap = 14;
    static constexpr int rowInset = 16;
    static constexpr int titleHeight = 22;
    static constexpr int subtitleHeight = 12;
    static constexpr qreal subtitleFraction = 0.3;
    static constexpr qreal lineRadius = 6;
};

// The skeleton of a detail page while it loads, laid out like its hero: the item's own
// cover and title when they are already known (the seed), shimmer blocks otherwise,
// then `rows` row blocks.
class DetailShimmer : public QWidget {
    Q_OBJECT
public:
    DetailShimmer(DetailCoverShape kind, int rows, const std::optional<MediaItem> &seed, QWidget *parent = nullptr);

    DetailCoverShape kind() const { return m_kind; }
    int rows() const { return m_rows; }

private:
    DetailCoverShape m_kind{};
    int m_rows = 0;
};

}

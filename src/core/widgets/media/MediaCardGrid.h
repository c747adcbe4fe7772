#pragma once

#include "core/models/MediaKind.h"

#include <QWidget>
#include <functional>

namespace zel {

class VirtualCells;

struct MediaCardGridTokens {
    static constexpr int columnGap = 20;
    static constexpr int rowGap = 24;
};

// A grid of media cards as wide as it is given: columns and card width from the card
// grid layout, rows exactly as tall as a card of that width. Only the cards near what
// is visible exist, whether the grid scrolls inside a page or on its own.
class MediaCardGrid : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(int index, qreal cardWidth)>;

    MediaCardGrid(int count, MediaShape shape, Builder builder, QWidget *parent = nullptr);

    VirtualCells *cells() const { return m_cells; }
    // Shows at most this many rows of cards (all rows by default).
    void setMaxRows(int rows);
    // Rows of this height instead of a media card's, for tiles of another kind.
    void setRowHeight(qreal height);
    // The cards shown at that width.
    int shownCount(int width) const;
    int columns() const;
    qreal cardWidth() const;
    qreal rowHeight() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int m_count = 0;
    int m_maxRows = 0;
    qreal m_rowHeight = 0;
    MediaShape m_shape{};
    VirtualCells *m_cells = nullptr;
};

}

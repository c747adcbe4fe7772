#pragma once

#include "core/models/MediaItem.h"

#include <QList>
#include <QWidget>

namespace zel {

struct PlaylistArtworkTokens {
    static constexpr qreal emptyFillAlpha = 0.08;
    static constexpr qreal emptyIconRatio = 0.36;
    static constexpr qreal emptyIconAlpha = 0.45;
    static constexpr int mosaicFrom = 4;
};

// A playlist's square picture: the playlist icon on a faint fill when it is empty, the
// first item's artwork for one to three items, and a two-by-two mosaic of the first
// four items from four on; clipped to the corner radius.
class PlaylistArtwork final : public QWidget {
    Q_OBJECT
public:
    enum class Form { icon, single, mosaic };

    PlaylistArtwork(const QList<MediaItem> &items, int size, qreal radius, QWidget *parent = nullptr);

    Form form() const { return m_form; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Form m_form{};
    qreal m_radius = 0.0;
};

}

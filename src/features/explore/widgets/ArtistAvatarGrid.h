#pragma once

#include "core/widgets/media/MediaCardGrid.h"

namespace zel {

class MediaItem;

struct ArtistAvatarGridTokens {
    static constexpr qreal tileRadius = 14;
    static constexpr int portraitSide = 96;
    static constexpr int nameGap = 8;
    static constexpr qreal nameSize = 14;
    // The tile: 104 + 4 + 20, plus the name line of 20 at the text scale.
    static constexpr qreal tileFixedHeight = 104 + 4 + 20;
    static constexpr qreal nameLine = 20;
};

// The "artists" results: circular portraits (the artist icon without artwork) with the
// name below, on the card grid's columns, one focus section; only the tiles near what
// is visible exist.
class ArtistAvatarGrid : public MediaCardGrid {
    Q_OBJECT
public:
    using Open = std::function<void(const MediaItem &)>;

    ArtistAvatarGrid(const QString &sectionId, const QList<MediaItem> &items, Open onOpen, QWidget *parent = nullptr);

    static qreal tileHeightFor(qreal textScale);
};

}

#pragma once

#include "core/focus/MediaFocusable.h"

namespace zel {

class MediaItem;

// A row that opens an artist: the round portrait, the name and a chevron along the
// reading order. Also used for the album row of the track page ("From the album").
// Named apart from ArtistLink, the artist's web-link value type.
class ArtistLinkRow : public MediaFocusable {
    Q_OBJECT
public:
    // With a secondary line (the album row) the artwork is a rounded square.
    ArtistLinkRow(const MediaItem &item, const QString &semanticLabel, const QString &secondLine = QString(),
                  QWidget *parent = nullptr);
};

// The "Artist" section of a detail page: the artist's row as the focus section `focusKey`.
QWidget *artistLinkSection(const MediaItem &artist, const QString &focusKey);

}

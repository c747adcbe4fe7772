#pragma once

#include <QUrl>
#include <optional>

namespace zel {

class MediaItem;

struct SessionArtworkTokens {
    static constexpr int side = 256;
    static constexpr int glyphSide = 96;
    static constexpr qreal glyphAlpha = 0.35;
};

// The picture the desktop's media controls show for an item. An item with a secure web
// address for its artwork gets that address: the desktop fetches it itself. Any other
// item gets what the app draws in its place, its seeded gradient with the glyph of its
// kind, written once as a PNG under the cache folder (the file names only the kind and
// the gradient, never the item) and named by a file address. None when that file
// cannot be written.
std::optional<QUrl> mediaSessionArtUri(const MediaItem &item);

}

#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>

namespace zel {

struct ArtworkUrlTokens {
    // The only widths artwork is asked for, so the cache holds few variants per item.
    static constexpr std::array<int, 4> widths{256, 440, 768, 1280};
    static constexpr int largeCap = 1280;
    static constexpr int smallCap = 768;
};

// The first standard width at least the target, as long as it does not pass the cap;
// otherwise the cap.
int snapArtworkWidth(int cap, double target);

// Asks the media server for artwork close to the drawn size: a "/media-file/" URL's
// w parameter becomes the snapped width of logical width × pixel ratio. Any other URL,
// a URL without w, or a size that is not a positive number comes back unchanged.
QString artworkUrlForSize(const QString &url, double logicalWidth, double devicePixelRatio);

// The size in device pixels to decode artwork at: each logical dimension times the
// ratio, rounded; nothing when a dimension is not a positive finite number.
std::optional<QSize> artworkDecodeSize(const QSizeF &logicalSize, double devicePixelRatio);

}

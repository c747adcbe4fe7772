#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace zel {

// The kit's icons, drawn as vector strokes on a 24-unit grid so that they stay sharp at
// every size and pixel ratio. Directional glyphs point the LTR way; callers mirror them.
enum class GlassGlyph {
    none,
    close,
    refresh,
    chevronBack,
    chevronForward,
    chevronDown,
    check,
    add,
    play,
    download,
    error,
    info,
    inbox,
    playlist,
    views,
    person,
    musicNote,
    movie,
    wifiOff,
    search,
    home,
    homeFilled,
    library,
    libraryFilled,
    more,
    sidebar,
    pause,
    trash,
    skipPrevious,
    skipNext,
    replay,
    forward,
    stop,
    shuffle,
    repeat,
    repeatOne,
    volumeOff,
    volumeLow,
    volumeHigh,
    fullscreen,
    fullscreenExit,
    subtitles,
    subtitlesOff,
    speed,
    quality,
    lyrics,
    queue,
    timer,
    episodes,
    mail,
    lock,
    eye,
    eyeSlash,
    star,
    gear,
    pencil,
    globe,
    share,
    desktop,
    phone,
    copy,
    phoneNotched,
    laptop,
    terminal,
    devices,
};

namespace GlassGlyphs {

// Draws the glyph centred in a square box of side min(width, height).
void paint(QPainter &painter, GlassGlyph glyph, const QRectF &box, const QColor &colour, bool mirrored = false);

}

}

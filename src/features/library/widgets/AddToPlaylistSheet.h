#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>

class QWidget;

namespace zel {

struct AddToPlaylistSheetTokens {
    static constexpr qreal listMaxHeightFraction = 0.4; // of the window height
    static constexpr qreal hintSize = 14;
    static constexpr qreal hintAlpha = 0.54;
    static constexpr int hintPaddingStart = 4;
    static constexpr int hintPaddingTop = 12;
    static constexpr int hintPaddingEnd = 4;
    static constexpr int hintPaddingBottom = 4;
};

// Adds an item to one of the active profile's playlists, or to a new one named on the
// spot, then confirms with a toast. The local playlist changes at once; when the remote
// playlist service is installed, the item is also copied to the playlist's server twin
// in the background, and a failure there goes unnoticed by the user.
struct AddToPlaylistSheet {
    static constexpr char newPlaylistName[] = "add-to-playlist-new";
    static constexpr char hintName[] = "add-to-playlist-hint";
    static constexpr char listName[] = "add-to-playlist-list";

    // Completes when the sheet has closed.
    static QCoro::Task<void> show(QWidget *context, MediaItem item);
};

}

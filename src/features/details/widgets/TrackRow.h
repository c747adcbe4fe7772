#pragma once

#include "core/focus/MediaFocusable.h"

#include <functional>

namespace zel {

class MediaItem;

struct TrackRowTokens {
    static constexpr int paddingHorizontal = 16;
    static constexpr int paddingVertical = 12;
    static constexpr qreal radius = 14;
    static constexpr int numberWidth = 32;
    static constexpr qreal numberAlpha = 0.54;
    static constexpr qreal titleSize = 15;
    static constexpr qreal subtitleSize = 13;
    static constexpr qreal faintAlpha = 0.54;
    static constexpr int gap = 4;
    static constexpr int badgeGap = 6;
};

// A numbered row of a tracklist (albums, popular tracks, podcast episodes): number,
// title (explicit mark), optional subtitle, duration, then add-to-playlist and
// download buttons when given. A tap runs the row's action.
class TrackRow : public MediaFocusable {
    Q_OBJECT
public:
    struct Options {
        int index = 0;
        std::function<void()> onTap;
        bool showSubtitle = false;
        std::function<void()> onAddToPlaylist;
        std::function<void()> onDownload;
        std::function<void()> onDownloadLongPress;
        bool downloadsUnavailable = false;
    };

    TrackRow(const MediaItem &track, Options options, QWidget *parent = nullptr);
};

// The rows in a grouped glass section that is the focus section `sectionId`; each row
// is the section's item under its track id.
QWidget *trackRowGroup(const QString &sectionId, const QList<QWidget *> &rows);

}

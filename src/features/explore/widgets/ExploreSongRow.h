#pragma once

#include "core/focus/MediaFocusable.h"

#include <functional>
#include <optional>

namespace zel {

class AppIconButton;
class GlassLabel;
class MediaItem;

struct ExploreSongRowTokens {
    static constexpr qreal radius = 14;
    static constexpr int paddingHorizontal = 16;
    static constexpr int paddingVertical = 12;
    static constexpr int artworkSide = 44;
    static constexpr qreal artworkRadius = 8;
    static constexpr int artworkGap = 12;
    static constexpr int rankWidth = 44;
    static constexpr qreal rankSize = 16;
    static constexpr int rankGap = 12;
    static constexpr qreal titleSize = 16;
    static constexpr int subtitleGap = 2;
    static constexpr qreal subtitleSize = 13;
    static constexpr qreal mutedAlpha = 0.54;
    static constexpr int downloadGap = 8;
    static constexpr int playGapAfterDownload = 4;
    static constexpr int playGapAlone = 8;
};

// One catalogue item as a row: artwork (the kind's icon when it has none), title over
// subtitle, then the duration and the quick-download and play buttons when given. The
// ranked lists put the rank before the artwork; their rows carry no duration or
// buttons. The whole row is one focusable button read as "title, subtitle"; a right
// click previews the item.
class ExploreSongRow : public MediaFocusable {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onTap;
        std::function<void()> onPlay;
        std::function<void()> onQuickDownload;
        std::function<void()> onPreview;
        std::optional<int> rank; // from 1, in the language's digits
        bool showDuration = true;
    };

    ExploreSongRow(const MediaItem &item, Options options, QWidget *parent = nullptr);

    // The height of every row at the text scale of that widget's subtree.
    static int heightFor(const QWidget *context);

    GlassLabel *rankLabel() const { return m_rank; }
    GlassLabel *subtitleLabel() const { return m_subtitle; }
    GlassLabel *durationLabel() const { return m_duration; }
    AppIconButton *playButton() const { return m_play; }
    AppIconButton *downloadButton() const { return m_download; }
    // The space left before the play button (4 after a download button, else 8).
    int playGap() const { return m_playGap; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::function<void()> m_onPreview;
    GlassLabel *m_rank = nullptr;
    GlassLabel *m_subtitle = nullptr;
    GlassLabel *m_duration = nullptr;
    AppIconButton *m_play = nullptr;
    AppIconButton *m_download = nullptr;
    int m_playGap = 0;
};

}

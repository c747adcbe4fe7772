#pragma once

#include "core/focus/MediaFocusable.h"
#include "core/playback/series/SeriesNavigation.h"

#include <functional>

namespace zel {

struct EpisodeNavMiniCardTokens {
    static constexpr qreal radius = 12;
    static constexpr int sideWidth = 168;
    static constexpr int sideArtHeight = 84;
    static constexpr QMargins sidePadding{10, 8, 10, 10};
    static constexpr int chipWidth = 196;
    static constexpr QSize chipArt{64, 40};
    static constexpr QMargins chipPadding{8, 6, 10, 6};
    static constexpr int headingGap = 2;
    static constexpr qreal headingSize = 12;
    static constexpr qreal labelSize = 13;
    static constexpr qreal headingAlpha = 0.6; // the secondary label colour
};

// "S1E2 · Title" in English, "فصل ۱ قسمت ۲ · Title" in Persian.
QString playerEpisodeLabelFor(const Episode &episode);

// The previous or next episode as a card over the picture: its artwork (the series'
// when the episode has none), "Next episode" or "Previous episode" and its label. The
// side card stacks them, 168 wide; the compact chip puts the artwork beside them, 196
// wide. Read as one button: "Next episode: S1E2 · Title".
class EpisodeNavMiniCard : public MediaFocusable {
    Q_OBJECT
public:
    EpisodeNavMiniCard(const EpisodeLocation &location, bool isNext, std::function<void()> onTap, bool compact,
                       QWidget *parent = nullptr);

    // The artwork shown: the episode's, else the series item's.
    static std::optional<QString> artworkFor(const EpisodeLocation &location);

    // Its fixed width, as tall as the content needs at that width.
    QSize sizeHint() const override;

private:
    QWidget *m_card = nullptr;
};

}

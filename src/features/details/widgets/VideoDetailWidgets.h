#pragma once

#include "core/focus/MediaFocusable.h"

#include <QList>
#include <functional>
#include <optional>

namespace zel {

class Episode;
class MediaItem;
class Season;

struct VideoDetailTokens {
    static constexpr int bannerPadding = 12;
    static constexpr QSize bannerArt{92, 52};
    static constexpr QSize episodeThumb{132, 74};
    static constexpr qreal tileRadius = 14;
    static constexpr qreal artRadius = 8;
    static constexpr qreal thumbRadius = 10;
    static constexpr int gap = 12;
    static constexpr qreal titleSize = 15;
    static constexpr qreal smallSize = 13;
    static constexpr qreal faintAlpha = 0.54;
    static constexpr qreal lineAlpha = 0.6;
    static constexpr int barHeight = 4;
    static constexpr qreal bannerTrackAlpha = 0.12;
    static constexpr qreal thumbTrackAlpha = 0.38;
    static constexpr qreal trailerRadius = 16;
    static constexpr int badgeInset = 10;
    static constexpr int chipGap = 8;
    static constexpr int episodeVertical = 8;
};

// "Continue watching": a small artwork, the title, the time left and the progress,
// then "Resume". A tap resumes.
class ContinueBanner : public MediaFocusable {
    Q_OBJECT
public:
    ContinueBanner(qint64 artSeed, const QString &title, const QString &subtitle, double progress,
                   std::function<void()> onTap, QWidget *parent = nullptr);
};

// One episode of the selected season: the thumbnail with the play sign and, once
// started, the watched fraction along its bottom edge; the display title, the duration
// and the series line, then the download button when offered.
class EpisodeTile : public MediaFocusable {
    Q_OBJECT
public:
    struct Options {
        qint64 artSeed = 0;
        QString seriesLine;
        double progress = 0;
        std::function<void()> onPlay;
        std::function<void()> onPlayLongPress;
        std::function<void()> onDownload;
        std::function<void()> onDownloadLongPress;
        // Without downloads on this build the button shows as unavailable.
        bool downloadsUnavailable = false;
    };

    EpisodeTile(const Episode &episode, Options options, QWidget *parent = nullptr);
};

// A 16:9 tile that plays the trailer: the artwork with the play sign, and the
// trailer's length in its corner when known.
class TrailerTile : public MediaFocusable {
    Q_OBJECT
public:
    TrailerTile(qint64 artSeed, const QString &durationLabel, std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// One chip per season ("Season 2"), as the focus section `sectionId`; nothing for fewer
// than two seasons.
QWidget *seasonPills(const QString &sectionId, const QList<Season> &seasons, qsizetype selected,
                     std::function<void(qsizetype)> onSelect);

}

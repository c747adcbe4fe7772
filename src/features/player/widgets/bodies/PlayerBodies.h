#pragma once

#include "core/models/LyricLine.h"
#include "core/models/MediaItem.h"

#include <QPointer>

#include <QWidget>
#include <functional>

namespace zel {

class ArtworkImage;
class FocusableSeekBar;
class GlassActivityIndicator;
class GlassLabel;
class LyricsPanel;
class PlaybackController;
class PlaybackSpeedBadge;
class PlayerControlBar;
class PlayerTrackChoices;
class TransportRow;

struct PlayerBodyTokens {
    static constexpr int maxWidth = 420;
    static constexpr int sidePadding = 24;
    static constexpr qreal artworkRadius = 24;
    static constexpr int titleGap = 16;
    static constexpr int subtitleGap = 6;
    static constexpr int speedGap = 10;
    static constexpr int seekGap = 16;
    static constexpr int transportGap = 12;
    static constexpr int bottomGap = 8;
    static constexpr qreal titleSize = 20;
    static constexpr qreal subtitleSize = 15;
    static constexpr qreal subtitleAlpha = 0.54;
};

// The artwork, title and subtitle of an item, centred in a column at most 420 wide;
// the two bodies below build on it.
class PlayerItemColumn : public QWidget {
    Q_OBJECT
public:
    explicit PlayerItemColumn(QWidget *parent = nullptr);

    void setItem(const MediaItem &item);
    void setBuffering(bool buffering);
    // Widgets under the texts (seek bar, transport row). A hidden one takes no room; one
    // of fixed width is centred. relayout() after one shows or hides.
    void addBelow(QWidget *widget, int gapAbove);
    void relayout() { place(); }
    // Shown in the artwork's place while set (the lyrics); none brings the artwork back.
    void setMedia(QWidget *media);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    ArtworkImage *m_artwork = nullptr;
    GlassActivityIndicator *m_buffering = nullptr;
    GlassLabel *m_title = nullptr;
    GlassLabel *m_subtitle = nullptr;
    QList<std::pair<QWidget *, int>> m_below;
    QPointer<QWidget> m_media;
    bool m_poster = false;
};

// Shown while a play request is pending: the close button, the item with a buffering
// indicator over its artwork.
class PlayerPendingBody : public QWidget {
    Q_OBJECT
public:
    PlayerPendingBody(const MediaItem &item, std::function<void()> onClose, QWidget *parent = nullptr);

    void setItem(const MediaItem &item);

private:
    PlayerItemColumn *m_column = nullptr;
};

// Songs, albums and podcasts: the top bar (lyrics when the item has them, up next and
// mute in the bar; the sleep timer, speed, subtitles, quality and volume in its menu),
// the artwork or the lyrics with title and subtitle, the seek bar and the transport row
// (repeat and shuffle for music).
class AudioPlayerBody : public QWidget {
    Q_OBJECT
public:
    AudioPlayerBody(PlaybackController &playback, PlayerTrackChoices &tracks, std::function<void()> onClose,
                    QWidget *parent = nullptr);

    void refresh();
    void refreshPosition();

    PlayerControlBar *topBar() const { return m_topBar; }
    FocusableSeekBar *seekBar() const { return m_seekBar; }
    TransportRow *transportRow() const { return m_transport; }
    LyricsPanel *lyricsPanel() const { return m_lyricsPanel; }

private:
    void showLyrics(bool show);

    PlaybackController &m_playback;
    PlayerTrackChoices &m_tracks;
    QString m_itemId;
    QList<LyricLine> m_lyrics;
    bool m_showLyrics = false;
    LyricsPanel *m_lyricsPanel = nullptr;
    PlayerControlBar *m_topBar = nullptr;
    PlayerItemColumn *m_column = nullptr;
    PlaybackSpeedBadge *m_speed = nullptr;
    FocusableSeekBar *m_seekBar = nullptr;
    TransportRow *m_transport = nullptr;
};

}

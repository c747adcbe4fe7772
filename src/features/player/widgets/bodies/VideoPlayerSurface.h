#pragma once

#include "core/models/MediaItem.h"
#include "core/playback/series/SeriesNavigation.h"
#include "features/player/widgets/chrome/PlayerBarAction.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

namespace zel {

class AppButton;
class AutoAdvanceOverlay;
class DoubleTapSeekIndicator;
class EpisodeNavSideCards;
class ClockTimer;
class FocusableSeekBar;
class MpvSubtitleText;
class PlaybackSpeedBadge;
class VideoBufferingScrim;
class VideoPicture;
class VideoSubtitleLine;
class PlaybackController;
class PlayerControlBar;
class TransportRow;

struct VideoPlayerSurfaceTokens {
    static constexpr std::chrono::milliseconds autoHide{3000};
    static constexpr int chromeSide = 20;
    static constexpr int chromeBottom = 24;
    static constexpr int seekGap = 16;
    static constexpr qreal scrimTop = 0.54;
    static constexpr qreal scrimClearAt = 0.30;
    static constexpr qreal scrimBottom = 0.87;
    static constexpr qreal placeholderIcon = 64;
    static constexpr std::chrono::milliseconds doubleTapIndicator{800};
    static constexpr int skipEndInset = 20;
    static constexpr int skipBottomInset = 110;
    // While the controls show, Skip stays this far above the seek bar, clear of the
    // frame the bar draws when focused.
    static constexpr int skipAboveSeekBar = 12;
    static constexpr int skipMinWidth = 160;
};

// What the overlay hands the surface for the current item.
struct VideoPlayerSurfaceInputs {
    MediaItem item;
    bool isEpisode = false;
    std::function<void()> onClose;
    std::function<void()> onPrevious;
    std::function<void()> onNext;
    // The episodes around this one, for the side cards.
    std::optional<EpisodeLocation> previousLocation;
    std::optional<EpisodeLocation> nextLocation;
    // The top bar's actions after the close button (episodes, subtitles, mute, ...).
    QList<PlayerBarAction> actions;
    // While a countdown to the next episode runs: its seconds, the episode's label,
    // and the card's two actions.
    std::optional<int> autoAdvanceSeconds;
    QString autoAdvanceLabel;
    std::function<void()> onPlayNow;
    std::function<void()> onCancelAutoAdvance;
    // Episodes: whether a position lies in the intro or the recap, and the seeks past
    // them, for the skip button.
    std::function<bool(std::chrono::microseconds)> inIntro;
    std::function<void()> onSkipIntro;
    std::function<bool(std::chrono::microseconds)> inRecap;
    std::function<void()> onSkipRecap;
};

// The video layer of the full player: the picture (libmpv's render API, a placeholder
// with the simulated engine) with its subtitle line, a buffering scrim, a click target
// that shows and hides the controls, double clicks that skip (with a mark on the side
// clicked), the skip-intro and skip-recap button, and the chrome: top bar, seek bar and
// transport row.
//
// The controls hide 3 s after the last activity. While they show, the arrows and Tab go
// between them and the bare picture is no stop. While hidden, focus rests on the
// surface: any key wakes them and is consumed, except back keys (they reach the
// overlay) and media keys (they go on to the media-key handling); waking gives focus
// back to the chrome control that had it last. F and M toggle full screen and mute,
// waking the controls too. Minimising or hiding the window pauses a playing film.
class VideoPlayerSurface : public QWidget {
    Q_OBJECT
public:
    // The picture is lent by its owner and lies under the surface, in the surface's
    // parent; the owner hides it when the surface goes. None: a placeholder shows.
    VideoPlayerSurface(PlaybackController &playback, VideoPlayerSurfaceInputs inputs, VideoPicture *picture,
                       QWidget *parent = nullptr);
    ~VideoPlayerSurface() override;

    void setInputs(VideoPlayerSurfaceInputs inputs);
    // Position, play state and labels follow the player.
    void refresh();

    bool controlsVisible() const { return m_controlsVisible; }
    bool isFullscreen() const { return m_fullscreen; }
    void toggleFullscreen();
    // The overlay collapsed: timers stop and full screen ends.
    void overlayCollapsed();

    QWidget *chrome() const { return m_chrome; }
    PlayerControlBar *topBar() const { return m_topBar; }
    FocusableSeekBar *seekBar() const { return m_seekBar; }
    TransportRow *transportRow() const { return m_transport; }
    VideoPicture *picture() const { return m_picture; }
    VideoSubtitleLine *subtitleLine() const { return m_subtitleLine; }
    VideoBufferingScrim *bufferingScrim() const { return m_buffering; }
    AutoAdvanceOverlay *autoAdvanceCard() const { return m_autoAdvance; }
    EpisodeNavSideCards *sideCards() const { return m_sideCards; }
    // The mark of the last double click while it shows, and how many there were.
    DoubleTapSeekIndicator *doubleTapIndicator() const;
    int doubleTapSequence() const { return m_doubleTapSequence; }
    // "Skip Intro" or "Skip Recap" while the position is in that window, else none.
    AppButton *skipButton() const;

signals:
    void fullscreenChanged(bool fullscreen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void scheduleAutoHide();
    void hideControls();
    void showControls();
    void wakeControls();
    void focusChrome();
    // Takes the countdown card away, handing on the focus it held.
    void dropAutoAdvanceCard();
    void layoutLayers();
    // Episodes show their neighbours with the controls, and near their end without.
    void showSideCardsWhenDue();
    void refreshSkipButton();
    void showDoubleTapIndicator(bool forward);
    void clearDoubleTapIndicator();

    PlaybackController &m_playback;
    VideoPlayerSurfaceInputs m_inputs;
    VideoPicture *m_picture = nullptr;
    MpvSubtitleText *m_subtitleText = nullptr;
    VideoSubtitleLine *m_subtitleLine = nullptr;
    VideoBufferingScrim *m_buffering = nullptr;
    EpisodeNavSideCards *m_sideCards = nullptr;
    QWidget *m_chrome = nullptr;
    PlayerControlBar *m_topBar = nullptr;
    PlaybackSpeedBadge *m_speed = nullptr;
    FocusableSeekBar *m_seekBar = nullptr;
    TransportRow *m_transport = nullptr;
    AutoAdvanceOverlay *m_autoAdvance = nullptr;
    AppButton *m_skip = nullptr;
    QPointer<DoubleTapSeekIndicator> m_indicator;
    int m_doubleTapSequence = 0;
    std::unique_ptr<ClockTimer> m_autoHide;
    std::unique_ptr<ClockTimer> m_indicatorTimer;
    QPointer<QWidget> m_lastChromeFocus;
    bool m_controlsVisible = true;
    bool m_takingFocus = false; // the surface takes the focus as the controls hide
    bool m_fullscreen = false;
    bool m_doubleClicked = false;
};

}

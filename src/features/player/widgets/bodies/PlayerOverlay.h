#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

namespace zel {

class AudioPlayerBody;
class DocumentTitle;
class PlayerDecodeNotices;
class PlaybackController;
class PlayerOverlayController;
class PlaybackErrorBanner;
class PlayerPendingBody;
class PlayerSeriesLogic;
class PlayerTrackChoices;
class VideoPicture;
class SwipeToDismiss;
struct EpisodeLocation;
class VideoPlayerSurface;

// The full player. It shows what the process player holds and keeps no playback state:
// the pending item while a play request is pending, the video surface for films and
// episodes, the audio body for everything else. Escape collapses it (closing the
// overlay controller), and so does dragging it down with the mouse; the shell stacks it
// over its pages while it is expanded. The picture of films is kept for the player's
// session, under the body: each video surface shows it, and it hides with the surface.
class PlayerOverlay : public QWidget {
    Q_OBJECT
public:
    // None: the process player and overlay controller.
    explicit PlayerOverlay(PlaybackController *playback = nullptr, PlayerOverlayController *overlay = nullptr,
                           QWidget *parent = nullptr);
    ~PlayerOverlay() override;

    QWidget *body() const { return m_body; }
    SwipeToDismiss *swipe() const { return m_swipe; }
    VideoPlayerSurface *videoSurface() const;
    AudioPlayerBody *audioBody() const;
    PlayerPendingBody *pendingBody() const;
    PlayerSeriesLogic *seriesLogic() const { return m_series; }
    PlayerTrackChoices *trackChoices() const { return m_tracks; }
    PlaybackErrorBanner *errorBanner() const { return m_errorBanner; }
    // The step-down and decode-struggle notices over the picture follow these; none
    // shows neither.
    void setDecodeNotices(PlayerDecodeNotices *notices);
    QWidget *decodeNotice() const { return m_decodeNotice; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class BodyKind { none, pending, audio, video };

    void rebuild();
    void onPosition();
    void onOverlayChanged();
    void setBody(QWidget *body, BodyKind kind);
    // The current body goes; the picture it showed stays, hidden.
    void dropBody();
    // Made on the first film, with the libmpv engine only.
    VideoPicture *sessionPicture();
    void refreshError();
    // At most one notice: the error, else the step-down, else the struggle.
    void refreshDecodeNotice();
    void placeNotice();
    // Another episode (the picker): the countdown ends, then the episode plays when the
    // active profile may watch it, else a toast says it is not available.
    void playEpisode(const EpisodeLocation &location);
    // An episode opened outside its series page: its series is fetched once, and the
    // player rebuilds when that makes it locatable (previous, next, picker, countdown).

    PlaybackController &m_playback;
    PlayerOverlayController &m_overlay;
    // What a downward drag moves: the body and the notices over it.
    QWidget *m_content = nullptr;
    SwipeToDismiss *m_swipe = nullptr;
    PlayerSeriesLogic *m_series = nullptr;
    PlayerTrackChoices *m_tracks = nullptr;
    QString m_lastItemId;
    // Shared with a resolution that runs, which may outlive the player.
    PlaybackErrorBanner *m_errorBanner = nullptr;
    // While the player is up the window is named after what it plays.
    DocumentTitle *m_windowTitle = nullptr;
    std::optional<int> m_dismissedError;
    QPointer<PlayerDecodeNotices> m_decodeNotices;
    QPointer<QWidget> m_decodeNotice;
    // What the shown decode notice is about, so a change of it builds a new one.
    QString m_decodeNoticeKey;
    QPointer<QWidget> m_body;
    QPointer<VideoPicture> m_picture;
    BodyKind m_bodyKind = BodyKind::none;
};

}

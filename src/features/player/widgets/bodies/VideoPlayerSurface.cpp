#include "VideoPlayerSurface.h"

#include "features/player/widgets/notices/AutoAdvanceOverlay.h"
#include "base/Clock.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/session/MediaKeyScope.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/ReducedMotion.h"
#include "features/player/widgets/chrome/DoubleTapSeekIndicator.h"
#include "features/player/widgets/notices/EpisodeNavSideCards.h"
#include "features/player/data/PlayerMeasures.h"
#include "features/player/widgets/chrome/FocusableSeekBar.h"
#include "features/player/widgets/chrome/PlaybackSpeedBadge.h"
#include "l10n/AppLocalizations.h"
#include "features/player/widgets/video/MpvSubtitleText.h"
#include "features/player/widgets/chrome/PlayerControlBar.h"
#include "features/player/widgets/chrome/TransportRow.h"
#include "features/player/widgets/video/VideoBufferingScrim.h"
#include "features/player/widgets/video/VideoPicture.h"
#include "features/player/widgets/video/VideoSubtitleLine.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace zel {
namespace {

bool isPlayerBackKey(int key) { return key == Qt::Key_Escape || key == Qt::Key_Back; }

bool isArrowKey(int key) { return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down; }

// The chrome's dimming: dark at the top, clear from 30 %, darkest at the bottom.
class VideoChromeScrim final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, VideoPlayerSurfaceTokens::scrimTop));
        gradient.setColorAt(VideoPlayerSurfaceTokens::scrimClearAt, Qt::transparent);
        gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, VideoPlayerSurfaceTokens::scrimBottom));
        painter.fillRect(rect(), gradient);
    }
};

}

VideoPlayerSurface::VideoPlayerSurface(PlaybackController &playback, VideoPlayerSurfaceInputs inputs, VideoPicture *picture,
                                       QWidget *parent)
    : QWidget(parent), m_playback(playback), m_inputs(std::move(inputs)), m_picture(picture),
      m_subtitleLine(new VideoSubtitleLine(this)),
      m_buffering(new VideoBufferingScrim(this)), m_sideCards(new EpisodeNavSideCards(this)),
      m_chrome(new VideoChromeScrim(this)), m_skip(new AppButton(QString(), this)), m_autoHide(appClock().createTimer()),
      m_indicatorTimer(appClock().createTimer())
{
    setObjectName(QStringLiteral("video-player-surface"));
    // The picture is a stop only while the controls are hidden.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    const AppLocalizations &l10n = appLocalizations();

    // The picture stays with its owner, underneath: the surface draws nothing there.
    if (m_picture) {
        m_picture->lower();
        m_picture->show();
    } else {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // A player handle comes from the libmpv engine only.
    if (mpv_handle *mpv = playback.nativeVideoController()) {
        m_subtitleText = new MpvSubtitleText(mpv, this);
        connect(m_subtitleText, &MpvSubtitleText::textChanged, m_subtitleLine, &VideoSubtitleLine::setText);
    }

    m_chrome->setObjectName(QStringLiteral("video-controls-overlay"));
    auto *close = new AppIconButton(GlassGlyph::close, l10n.playerClosePlayer);
    close->setObjectName(QStringLiteral("player-bar-close"));
    close->setOnPressed([this] {
        if (m_inputs.onClose)
            m_inputs.onClose();
    });
    m_topBar = new PlayerControlBar(close, {}, m_chrome);
    m_speed = new PlaybackSpeedBadge(m_playback);
    m_seekBar = new FocusableSeekBar(l10n.playerSeekPosition, [this](double fraction) { m_playback.seek(fraction); });
    m_transport = new TransportRow({});
    auto *column = new QVBoxLayout(m_chrome);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addStretch();
    auto *bottom = new QVBoxLayout;
    bottom->setContentsMargins(VideoPlayerSurfaceTokens::chromeSide, 0, VideoPlayerSurfaceTokens::chromeSide,
                               VideoPlayerSurfaceTokens::chromeBottom);
    bottom->setSpacing(VideoPlayerSurfaceTokens::seekGap);
    bottom->addWidget(m_speed, 0, Qt::AlignLeading);
    bottom->addWidget(m_seekBar);
    bottom->addWidget(m_transport);
    column->addLayout(bottom);
    m_chrome->installEventFilter(this);

    m_skip->setObjectName(QStringLiteral("video-skip-button"));
    m_skip->setStyle(AppButtonStyle::secondary);
    m_skip->setMinWidth(VideoPlayerSurfaceTokens::skipMinWidth);
    m_skip->setLeadingGlyph(GlassGlyph::skipNext);
    m_skip->hide();

    connect(m_autoHide.get(), &ClockTimer::timeout, this, &VideoPlayerSurface::hideControls);
    connect(m_indicatorTimer.get(), &ClockTimer::timeout, this, &VideoPlayerSurface::clearDoubleTapIndicator);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || !m_chrome->isAncestorOf(now))
            return;
        m_lastChromeFocus = now;
        // Focus handed back to a hidden control (a menu of the bar closing after the
        // controls hid) brings the controls up: the focus is never on something unseen.
        if (!m_controlsVisible)
            showControls();
    });
    qApp->installEventFilter(this);
    refresh();
    scheduleAutoHide();
}

VideoPlayerSurface::~VideoPlayerSurface()
{
    // The controls go after this, taking the focus along: nothing of this may answer then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    qApp->removeEventFilter(this);
    if (m_fullscreen && window()->isFullScreen())
        window()->showNormal();
}

void VideoPlayerSurface::setInputs(VideoPlayerSurfaceInputs inputs)
{
    m_inputs = std::move(inputs);
    refresh();
}

void VideoPlayerSurface::refresh()
{
    const AppLocalizations &l10n = appLocalizations();
    const MediaItem &item = m_inputs.item;
    setAccessibleName(l10n.playerNowPlaying(item.title(), item.subtitle()));
    QList<PlayerBarAction> actions = m_inputs.actions;
    PlayerBarAction fullscreen{QStringLiteral("fullscreen"),
                               m_fullscreen ? GlassGlyph::fullscreenExit : GlassGlyph::fullscreen,
                               m_fullscreen ? l10n.playerExitFullscreen : l10n.playerEnterFullscreen,
                               [this] { toggleFullscreen(); }};
    fullscreen.primary = true;
    fullscreen.rank = 4;
    // Full screen follows mute and goes before the secondary actions.
    qsizetype at = 0;
    while (at < actions.size() && actions[at].primary)
        ++at;
    actions.insert(at, fullscreen);
    m_topBar->setActions(actions);

    m_speed->refresh();
    m_seekBar->setValue(m_playback.progress());
    TransportRowInputs transport;
    transport.isPlaying = m_playback.isPlaying();
    transport.onToggle = [this] { m_playback.toggle(); };
    transport.onPrevious = m_inputs.onPrevious;
    transport.onNext = m_inputs.onNext;
    transport.kind = m_inputs.item.kind();
    transport.onSeekBy = [this](std::chrono::microseconds delta) { m_playback.seekBy(delta); };
    transport.onStop = [this] {
        m_playback.stop(true);
        if (m_inputs.onClose)
            m_inputs.onClose();
    };
    transport.isEpisode = m_inputs.isEpisode;
    transport.spacing = TransportRowTokens::videoSpacing;
    m_transport->setInputs(std::move(transport));
    m_buffering->setVisible(m_playback.isBuffering());
    m_sideCards->setInputs({m_inputs.previousLocation, m_inputs.nextLocation, m_inputs.onPrevious, m_inputs.onNext});
    showSideCardsWhenDue();
    refreshSkipButton();

    if (!m_inputs.autoAdvanceSeconds) {
        dropAutoAdvanceCard();
    } else {
        if (!m_autoAdvance) {
            m_autoAdvance = new AutoAdvanceOverlay(
                [this] {
                    if (m_inputs.onCancelAutoAdvance)
                        m_inputs.onCancelAutoAdvance();
                },
                [this] {
                    if (m_inputs.onPlayNow)
                        m_inputs.onPlayNow();
                },
                this);
            m_autoAdvance->show();
            // The card takes the focus as it appears, from wherever it was in the player:
            // one press plays the next episode (or cancels) while the countdown runs. A
            // sheet or menu open over the player keeps it.
            if (QWidget *focus = window()->focusWidget(); !focus || focus == this || isAncestorOf(focus))
                m_autoAdvance->playNowButton()->setFocus(Qt::OtherFocusReason);
        }
        m_autoAdvance->setCountdown(*m_inputs.autoAdvanceSeconds, m_inputs.autoAdvanceLabel);
    }
    // No repaint of the surface itself: it would draw the picture again on every tick.
    layoutLayers();
}

void VideoPlayerSurface::dropAutoAdvanceCard()
{
    if (!m_autoAdvance)
        return;
    // The focus it holds comes back to the controls, or to the picture while they hide.
    AutoAdvanceOverlay *card = std::exchange(m_autoAdvance, nullptr);
    if (card->isAncestorOf(window()->focusWidget())) {
        if (m_controlsVisible) {
            focusChrome();
        } else {
            setFocusPolicy(Qt::StrongFocus);
            m_takingFocus = true;
            setFocus(Qt::OtherFocusReason);
            m_takingFocus = false;
        }
    }
    // It may be going from inside its own button's press: it is deleted later.
    card->hide();
    card->deleteLater();
}

void VideoPlayerSurface::scheduleAutoHide() { m_autoHide->start(VideoPlayerSurfaceTokens::autoHide); }

void VideoPlayerSurface::hideControls()
{
    // No invisible control keeps focus: the surface takes it, and keys there wake them.
    // The window's own focus counts too, for when the window is not the active one.
    setFocusPolicy(Qt::StrongFocus);
    if (QWidget *focus = window()->focusWidget(); focus && m_chrome->isAncestorOf(focus)) {
        m_lastChromeFocus = focus; // no focus change is announced in an inactive window
        m_takingFocus = true;
        // Skip, when offered, is what one Return should do with the controls gone.
        if (m_skip->isVisibleTo(this))
            m_skip->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
        m_takingFocus = false;
    }
    m_controlsVisible = false;
    m_chrome->hide();
    layoutLayers();
    showSideCardsWhenDue();
}

void VideoPlayerSurface::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The bare picture holds the focus only while the controls hide of themselves (keys
    // there wake them). Focus that falls to it otherwise, as a sheet closes onto a hidden
    // control or Skip goes away under it, goes on to the controls: a reader never rests
    // on a picture without a name.
    if (!m_takingFocus && event->reason() != Qt::ActiveWindowFocusReason)
        wakeControls();
}

void VideoPlayerSurface::showControls()
{
    // With the controls up, arrows and Tab go between them, never to the bare picture.
    setFocusPolicy(Qt::NoFocus);
    m_controlsVisible = true;
    m_chrome->show();
    layoutLayers();
    showSideCardsWhenDue();
    scheduleAutoHide();
}

void VideoPlayerSurface::showSideCardsWhenDue()
{
    const bool due = m_controlsVisible || inEpisodeEndWindow(m_playback.duration(), m_playback.position());
    m_sideCards->setVisible(m_inputs.isEpisode && m_sideCards->hasCards() && due);
}

DoubleTapSeekIndicator *VideoPlayerSurface::doubleTapIndicator() const { return m_indicator; }

AppButton *VideoPlayerSurface::skipButton() const { return m_skip->isVisibleTo(this) ? m_skip : nullptr; }

void VideoPlayerSurface::refreshSkipButton()
{
    // The intro goes first when both windows hold.
    const auto position = m_playback.position();
    const AppLocalizations &l10n = appLocalizations();
    std::function<void()> skip;
    QString label;
    if (m_inputs.onSkipIntro && m_inputs.inIntro && m_inputs.inIntro(position)) {
        skip = m_inputs.onSkipIntro;
        label = l10n.playerSkipIntro;
    } else if (m_inputs.onSkipRecap && m_inputs.inRecap && m_inputs.inRecap(position)) {
        skip = m_inputs.onSkipRecap;
        label = l10n.playerSkipRecap;
    }
    if (!skip) {
        m_skip->hide();
        return;
    }
    if (m_skip->accessibleName() != label) {
        m_skip->setLabel(label);
        m_skip->setAccessibleName(label);
    }
    m_skip->setOnPressed(std::move(skip));
    if (m_skip->isVisibleTo(this))
        return;
    m_skip->show();
    // Offered while the controls are hidden, it takes the focus from the bare picture.
    if (!m_controlsVisible && window()->focusWidget() == this) {
        m_takingFocus = true;
        m_skip->setFocus(Qt::OtherFocusReason);
        m_takingFocus = false;
    }
}

void VideoPlayerSurface::showDoubleTapIndicator(bool forward)
{
    // A new double click restarts the mark: a new one, counted, with its own 800 ms.
    delete m_indicator;
    ++m_doubleTapSequence;
    const AppLocalizations &l10n = appLocalizations();
    m_indicator = new DoubleTapSeekIndicator(forward, forward ? GlassGlyph::forward : GlassGlyph::replay,
                                             forward ? l10n.playerFastForward : l10n.playerRewind, platformReducesMotion(),
                                             this);
    m_indicator->show();
    layoutLayers();
    m_indicatorTimer->start(VideoPlayerSurfaceTokens::doubleTapIndicator);
}

void VideoPlayerSurface::clearDoubleTapIndicator()
{
    m_indicatorTimer->stop();
    delete m_indicator;
}

void VideoPlayerSurface::wakeControls()
{
    // The window's own focus: hasFocus() is false in a window that is not the active one.
    const auto surfaceHasFocus = [this] { return window()->focusWidget() == this; };
    const bool surfaceHadFocus = surfaceHasFocus();
    showControls();
    if (surfaceHadFocus)
        QTimer::singleShot(0, this, [this, surfaceHasFocus] {
            if (surfaceHasFocus())
                focusChrome();
        });
}

void VideoPlayerSurface::focusChrome()
{
    if (m_lastChromeFocus && m_lastChromeFocus->isVisible() && m_lastChromeFocus->isEnabled()
        && m_chrome->isAncestorOf(m_lastChromeFocus)) {
        m_lastChromeFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget *candidate : m_chrome->findChildren<QWidget *>()) {
        if ((candidate->focusPolicy() & Qt::TabFocus) && candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void VideoPlayerSurface::toggleFullscreen()
{
    m_fullscreen = !m_fullscreen;
    QWidget *top = window();
    if (m_fullscreen)
        top->setWindowState(top->windowState() | Qt::WindowFullScreen);
    else
        top->setWindowState(top->windowState() & ~Qt::WindowFullScreen);
    refresh();
    emit fullscreenChanged(m_fullscreen);
}

void VideoPlayerSurface::overlayCollapsed()
{
    m_autoHide->stop();
    clearDoubleTapIndicator();
    if (m_fullscreen)
        toggleFullscreen();
}

bool VideoPlayerSurface::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Any key inside the player keeps visible controls up (never consumed here).
        if (m_controlsVisible && watched->isWidgetType() && (watched == this || isAncestorOf(static_cast<QWidget *>(watched))))
            scheduleAutoHide();
        // An arrow on Skip with the controls hidden brings them up to move into.
        else if (!m_controlsVisible && watched == m_skip && isArrowKey(static_cast<QKeyEvent *>(event)->key()))
            showControls();
        break;
    case QEvent::MouseButtonPress:
        // Holding the pointer on the chrome keeps it up; letting go restarts the timer.
        if (watched == m_chrome || (watched->isWidgetType() && m_chrome->isAncestorOf(static_cast<QWidget *>(watched))))
            m_autoHide->stop();
        break;
    case QEvent::MouseButtonRelease:
        if (m_controlsVisible && watched->isWidgetType()
            && (watched == m_chrome || m_chrome->isAncestorOf(static_cast<QWidget *>(watched))))
            scheduleAutoHide();
        break;
    case QEvent::WindowStateChange:
        // A minimised window is a hidden page; losing focus is not.
        if (watched == window() && window()->isMinimized())
            m_playback.pauseForHiddenPage();
        break;
    case QEvent::Hide:
        if (watched == window())
            m_playback.pauseForHiddenPage();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void VideoPlayerSurface::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_F || key == Qt::Key_M) {
        if (!m_controlsVisible)
            wakeControls();
        if (key == Qt::Key_F)
            toggleFullscreen();
        else
            m_playback.toggleMute();
        event->accept();
        return;
    }
    if (m_controlsVisible || isPlayerBackKey(key) || key == Qt::Key_Backspace) {
        event->ignore();
        return;
    }
    wakeControls();
    if (isMediaKey(key)) {
        event->ignore();
        return;
    }
    event->accept();
}

bool VideoPlayerSurface::focusNextPrevChild(bool next)
{
    // Tab on the bare picture brings the controls up and into focus.
    if (!m_controlsVisible && hasFocus()) {
        wakeControls();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void VideoPlayerSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_doubleClicked) {
        m_doubleClicked = false;
        return;
    }
    if (m_controlsVisible) {
        m_autoHide->stop();
        hideControls();
    } else {
        showControls();
    }
}

void VideoPlayerSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_doubleClicked = true;
    const std::optional<PlayerSkipAmounts> skips = playerSkipAmountsFor(m_inputs.item.kind());
    if (!skips || width() <= 0)
        return;
    // By where the click landed, whatever the text direction.
    const bool forward = event->position().x() >= width() / 2.0;
    m_playback.seekBy(forward ? skips->forward : skips->back);
    showDoubleTapIndicator(forward);
}

void VideoPlayerSurface::paintEvent(QPaintEvent *)
{
    // The picture covers the whole surface and repaints with every frame: filling what
    // lies under it would only be thrown away each time.
    if (m_picture)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const qreal side = VideoPlayerSurfaceTokens::placeholderIcon;
    GlassGlyphs::paint(painter, GlassGlyph::movie, QRectF(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side),
                       QColor(255, 255, 255, 140));
}

void VideoPlayerSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

void VideoPlayerSurface::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    layoutLayers();
}

void VideoPlayerSurface::layoutLayers()
{
    // Bottom to top: picture, subtitle line, buffering scrim, chrome, side cards,
    // double-click mark, skip button, countdown card. The picture follows only a size
    // the layout gave: a surface just made first shows at a provisional one, and each
    // new size of the picture makes its framebuffer and libmpv's output textures again,
    // window-sized buffers that were taken, let go and taken again for every film.
    if (m_picture && testAttribute(Qt::WA_Resized))
        m_picture->setGeometry(QRect(mapTo(m_picture->parentWidget(), QPoint()), size()));
    m_chrome->setGeometry(rect()); // places the controls at once, for the subtitles to clear
    // While the controls show, the subtitles stand above them rather than under them.
    QRect subtitles = rect();
    if (m_controlsVisible)
        subtitles.setBottom(std::min(subtitles.bottom(), m_seekBar->mapTo(this, QPoint()).y() - 1));
    m_subtitleLine->setGeometry(subtitles);
    m_subtitleLine->raise();
    m_buffering->setGeometry(rect());
    m_buffering->raise();
    m_chrome->raise();
    m_sideCards->setGeometry(rect());
    m_sideCards->raise();
    if (m_indicator) {
        m_indicator->setGeometry(m_indicator->placeIn(rect()));
        m_indicator->raise();
    }
    const QSize skip = m_skip->sizeHint();
    const int skipX = layoutDirection() == Qt::RightToLeft ? VideoPlayerSurfaceTokens::skipEndInset
                                                          : width() - VideoPlayerSurfaceTokens::skipEndInset - skip.width();
    // While the controls show, Skip rises above the seek bar, as the subtitles do.
    int skipBottom = height() - VideoPlayerSurfaceTokens::skipBottomInset;
    if (m_controlsVisible)
        skipBottom = std::min(skipBottom, m_seekBar->mapTo(this, QPoint()).y() - VideoPlayerSurfaceTokens::skipAboveSeekBar);
    m_skip->setGeometry(skipX, skipBottom - skip.height(), skip.width(), skip.height());
    m_skip->raise();
    if (m_autoAdvance) {
        const QSize size = m_autoAdvance->sizeHint().boundedTo(QSize(AutoAdvanceOverlayTokens::maxWidth, height()));
        const int x = layoutDirection() == Qt::RightToLeft ? AutoAdvanceOverlayTokens::endInset
                                                          : width() - AutoAdvanceOverlayTokens::endInset - size.width();
        m_autoAdvance->setGeometry(x, height() - AutoAdvanceOverlayTokens::bottomInset - size.height(), size.width(),
                                   size.height());
        m_autoAdvance->raise();
    }
}

}

#include "PlayerOverlay.h"

#include "PlaybackErrorBanner.h"
#include "PlayerBarActions.h"
#include "PlayerControlBar.h"
#include "PlayerBodies.h"
#include "PlayerSeriesLogic.h"
#include "SeekBarScrubScope.h"
#include "VideoPlayerSurface.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/navigation/PlayerOverlayPresence.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/utils/Clock.h"
#include "core/utils/UncaughtErrors.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "l10n/AppLocalizations.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zel {
namespace {

// The previous or next episode from the transport row; the controller asks the
// profile gate itself.
QCoro::Task<void> playerStepEpisode(PlaybackController &playback, bool forward)
{
    QCoro::Task<std::optional<MediaItem>> step = forward ? playback.playNextEpisode() : playback.playPreviousEpisode();
    co_await std::move(step);
}

}

PlayerOverlay::PlayerOverlay(PlaybackController *playback, PlayerOverlayController *overlay, QWidget *parent)
    : QWidget(parent), m_playback(playback ? *playback : demoPlayback()),
      m_overlay(overlay ? *overlay : demoPlayerOverlay()), m_series(new PlayerSeriesLogic(m_playback, appClock(), this)),
      m_errorBanner(new PlaybackErrorBanner(
          [this]() -> QCoro::Task<void> {
              QCoro::Task<void> again = m_playback.play(m_playback.queue().current());
              co_await std::move(again);
          },
          [this] {
              m_dismissedError = m_playback.errorOccurrence();
              refreshError();
          },
          this))
{
    m_errorBanner->hide();
    setObjectName(QStringLiteral("player-overlay"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    new SeekBarScrubScope(
        this, [this] { m_series->setScrubbing(true); },
        [this] {
            m_series->setScrubbing(false);
            onPosition();
        },
        [this] { return m_playback.duration(); });
    connect(m_series, &ChangeNotifier::changed, this, &PlayerOverlay::rebuild);
    DpadTraversalPolicy::install(this);
    connect(&m_playback, &ChangeNotifier::changed, this, &PlayerOverlay::rebuild);
    connect(&m_playback.positionListenable(), &ChangeNotifier::changed, this, &PlayerOverlay::onPosition);
    connect(&m_overlay, &ChangeNotifier::changed, this, &PlayerOverlay::onOverlayChanged);
    rebuild();
}

VideoPlayerSurface *PlayerOverlay::videoSurface() const
{
    return m_bodyKind == BodyKind::video ? static_cast<VideoPlayerSurface *>(m_body.data()) : nullptr;
}

AudioPlayerBody *PlayerOverlay::audioBody() const
{
    return m_bodyKind == BodyKind::audio ? static_cast<AudioPlayerBody *>(m_body.data()) : nullptr;
}

PlayerPendingBody *PlayerOverlay::pendingBody() const
{
    return m_bodyKind == BodyKind::pending ? static_cast<PlayerPendingBody *>(m_body.data()) : nullptr;
}

void PlayerOverlay::setBody(QWidget *body, BodyKind kind)
{
    const bool hadFocus = m_body && m_body->isAncestorOf(focusWidget());
    delete m_body;
    m_body = body;
    m_bodyKind = kind;
    layout()->addWidget(body);
    body->show();
    if (hadFocus || isVisible())
        body->setFocus(Qt::OtherFocusReason);
}

void PlayerOverlay::rebuild()
{
    // Collapsed, nothing shows: the picture and its render context are gone.
    if (!m_overlay.expanded())
        return;
    const auto close = [this] { m_overlay.close(); };
    if (const std::optional<MediaItem> pending = m_playback.pendingItem()) {
        if (auto *body = pendingBody())
            body->setItem(*pending);
        else
            setBody(new PlayerPendingBody(*pending, close), BodyKind::pending);
        refreshError();
        return;
    }
    const MediaItem &item = m_playback.queue().current();
    if (item.id() != m_lastItemId) {
        m_lastItemId = item.id();
        m_dismissedError.reset();
        m_series->onItemChanged(item.id());
    }
    refreshError();
    if (item.kind() == MediaKind::movie || item.kind() == MediaKind::series) {
        VideoPlayerSurfaceInputs inputs{item};
        inputs.onClose = close;
        if (item.kind() == MediaKind::series) {
            if (const std::optional<EpisodeLocation> location = locateEpisode(item.id())) {
                m_series->onEpisodeProgress(item, *location);
                inputs.isEpisode = true;
                if (previousEpisodeLocation(*location))
                    inputs.onPrevious = [this] {
                        startReportingFailure(playerStepEpisode(m_playback, false), QStringLiteral("previous episode"));
                    };
                if (nextEpisodeLocation(*location))
                    inputs.onNext = [this] {
                        startReportingFailure(playerStepEpisode(m_playback, true), QStringLiteral("next episode"));
                    };
            }
        }
        inputs.actions = {playerMuteAction(m_playback), playerSpeedAction(m_playback, this),
                          playerVolumeAction(m_playback, this)};
        if (const std::optional<EpisodeLocation> &next = m_series->autoAdvanceTo()) {
            const AppLocalizations &l10n = appLocalizations();
            const Episode &episode = next->episode();
            inputs.autoAdvanceSeconds = m_series->autoAdvanceSecondsLeft();
            inputs.autoAdvanceLabel = l10n.playerEpisodeLabel(localizeDigits(QString::number(episode.seasonNumber()), l10n),
                                                              localizeDigits(QString::number(episode.episodeNumber()), l10n),
                                                              episode.title());
            inputs.onPlayNow = [this] { m_series->playNowFromAutoAdvance(); };
            inputs.onCancelAutoAdvance = [this] { m_series->cancelAutoAdvance(); };
        }
        if (auto *surface = videoSurface())
            surface->setInputs(std::move(inputs));
        else
            setBody(new VideoPlayerSurface(m_playback, std::move(inputs)), BodyKind::video);
        return;
    }
    if (auto *body = audioBody())
        body->refresh();
    else
        setBody(new AudioPlayerBody(m_playback, close), BodyKind::audio);
}

void PlayerOverlay::refreshError()
{
    const std::optional<QString> message = m_playback.errorMessage();
    const int occurrence = m_playback.errorOccurrence();
    const bool shown = message && !m_playback.pendingItem() && m_dismissedError != occurrence;
    if (shown)
        m_errorBanner->setError(*message, occurrence);
    m_errorBanner->setVisible(shown);
    placeError();
}

// Over the picture 16 from the edges; under the top bar of the audio body.
void PlayerOverlay::placeError()
{
    if (!m_errorBanner->isVisible())
        return;
    int top = PlaybackNoticeTokens::inset;
    if (auto *body = audioBody())
        top = body->topBar()->geometry().bottom() + 1;
    const int inset = PlaybackNoticeTokens::inset;
    const int width = this->width() - 2 * inset;
    m_errorBanner->setGeometry(inset, top, width, m_errorBanner->heightForWidth(width) > 0
                                                      ? m_errorBanner->heightForWidth(width)
                                                      : m_errorBanner->sizeHint().height());
    m_errorBanner->raise();
}

void PlayerOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeError();
}

void PlayerOverlay::onPosition()
{
    const MediaItem &item = m_playback.queue().current();
    if (!m_playback.pendingItem() && item.kind() == MediaKind::series) {
        if (const std::optional<EpisodeLocation> location = locateEpisode(item.id()))
            m_series->onEpisodeProgress(item, *location);
    }
    if (auto *surface = videoSurface())
        surface->refresh();
    else if (auto *body = audioBody())
        body->refreshPosition();
}

void PlayerOverlay::onOverlayChanged()
{
    playerOverlayOpen().setValue(m_overlay.expanded());
    if (m_overlay.expanded()) {
        rebuild();
        return;
    }
    // The body goes with the collapse: the picture frees its render context (libmpv's
    // video output returns to null) and full screen ends.
    if (auto *surface = videoSurface())
        surface->overlayCollapsed();
    delete m_body;
    m_bodyKind = BodyKind::none;
}

void PlayerOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // A running countdown goes first; the next press collapses the player.
        if (m_series->autoAdvanceTo())
            m_series->cancelAutoAdvance();
        else
            m_overlay.close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlayerOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

}

/*
 * Shows the player over the page and keeps it in step with the playback controller. rebuild()
 * picks one of three bodies, pending, video or audio, from the pending request or the current
 * item, and reuses the present body when its kind still fits. Changes in playback, tracks or
 * series state go through rebuild(), while position reports take the lighter onPosition(). Error
 * banner and decode notices float above the body, the error first, and are placed by hand.
 * Collapsing drops the body and expanding builds it again, so rebuild() does nothing while
 * collapsed.
 */
#include "PlayerOverlay.h"

#include "base/Clock.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/ContentLabels.h"
#include "core/navigation/DocumentTitle.h"
#include "core/navigation/PlayerOverlayPresence.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/playback/handoff/ExternalPlayerHandoff.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/theme/GlassTier.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/sheets/SwipeToDismiss.h"
#include "features/player/widgets/notices/DecodeStepDownNoticeCard.h"
#include "features/player/widgets/notices/DecodeStruggleBanner.h"
#include "features/player/widgets/notices/EpisodeNavMiniCard.h"
#include "features/player/widgets/sheets/EpisodePickerSheet.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/player/controllers/ControllerDecodeNotices.h"
#include "features/player/controllers/PlayerDecodeNotices.h"
#include "features/player/controllers/PlayerSeriesLogic.h"
#include "features/player/controllers/SeekBarScrubScope.h"
#include "features/player/data/PlayerTrackChoices.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/glass/surfaces/ModalFocus.h"
#include "features/player/widgets/notices/PlaybackErrorBanner.h"
#include "features/player/widgets/chrome/PlayerBarActions.h"
#include "PlayerBodies.h"
#include "features/player/widgets/chrome/PlayerControlBar.h"
#include "features/player/widgets/video/VideoPath.h"
#include "features/player/widgets/video/VideoPicture.h"
#include "VideoPlayerSurface.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zel {
namespace {

// The previous or next episode from the transport row; the controller asks the
// profile gate itself.
QCoro::Task<void> playerStepEpisode(PlaybackController &playback, bool forward)
{
    // The controller is held by reference while the task waits, so it must outlive the task.
    QCoro::Task<std::optional<MediaItem>> step = forward ? playback.playNextEpisode() : playback.playPreviousEpisode();
    co_await std::move(step);
}

// The id is taken by value: a coroutine keeps such parameters in its own frame, so it stays valid
// after the calling lambda has returned.
QCoro::Task<void> playerOpenExternally(QString itemId)
{
    QCoro::Task<ExternalHandoffOutcome> open = externalPlayerHandoff().openInExternalPlayer(std::move(itemId));
    co_await std::move(open);
}

// Another player for the item, when one is there to take it.
std::function<QCoro::Task<void>()> playerExternalActionFor(const QString &itemId)
{
    // An empty function stands for no such action; refreshError() passes the same to clear the
    // banner's action.
    if (!externalPlayerHandoff().isAvailable())
        return nullptr;
    // A plain lambda that starts the coroutine, not a coroutine itself: the captured id is copied
    // into the task, so the task does not depend on this closure staying alive.
    return [itemId] { return playerOpenExternally(itemId); };
}

// Plays the item when the active profile may watch it; otherwise a toast says it is not
// available here.
QCoro::Task<void> playerPlayGated(QPointer<QWidget> context, PlaybackController &playback, MediaItem item)
{
    // The overlay may go while the gate is being asked. That is why the context is a QPointer;
    // without it the toast is dropped, but an allowed item still plays.
    QCoro::Task<bool> asking = isBlockedForActiveProfile(item);
    const bool blocked = co_await std::move(asking);
    if (blocked) {
        if (context)
            GlassToast::show(context, appLocalizations().profileContentBlockedToast, {.kind = GlassToastKind::error});
        co_return;
    }
    QCoro::Task<void> playing = playback.play(item);
    co_await std::move(playing);
}

}

// Null controllers fall back to the demo ones. Members are initialised in the order of their
// declaration, so m_playback must be declared ahead of m_series and m_tracks, and m_content ahead
// of m_errorBanner, which are built from them.
PlayerOverlay::PlayerOverlay(PlaybackController *playback, PlayerOverlayController *overlay, QWidget *parent)
    : QWidget(parent), m_playback(playback ? *playback : demoPlayback()),
      m_overlay(overlay ? *overlay : demoPlayerOverlay()), m_content(new QWidget),
      m_series(new PlayerSeriesLogic(m_playback, appClock(), this)), m_tracks(new PlayerTrackChoices(m_playback, this)),
      m_errorBanner(new PlaybackErrorBanner(
          // Retry asks the profile gate as any other start from the player does.
          [this] { return playerPlayGated(this, m_playback, m_playback.queue().current()); },
          [this] {
              // Keeps the number of the error and not its text, so the same message under a new
              // number shows again.
              m_dismissedError = m_playback.errorOccurrence();
              refreshError();
          },
          m_content)),
      m_windowTitle(new DocumentTitle(this))
{
    setObjectName(QStringLiteral("player-overlay"));
    // Qt no longer clears the background with this set, so paintEvent() has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The player is drawn on black in either theme: what it shows takes the dark colours.
    GlassTheme::provide(this, kAppGlassTier.theme(GlassBrightness::dark));
    // Everything the player shows can be dragged down to close it; the dark ground stays.
    m_content->setObjectName(QStringLiteral("player-content"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    m_swipe = new SwipeToDismiss(m_content, [this] { m_overlay.close(); }, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_swipe);
    // The banner is a child of m_content but in no layout; placeNotice() gives it its geometry.
    m_errorBanner->hide();
    new SeekBarScrubScope(
        this, [this] { m_series->setScrubbing(true); },
        [this] {
            // Scrubbing is switched off first, so that onPosition() reports the settled position
            // as ordinary progress without waiting for the next report.
            m_series->setScrubbing(false);
            onPosition();
        },
        [this] { return m_playback.duration(); });
    connect(m_series, &ChangeNotifier::changed, this, &PlayerOverlay::rebuild);
    connect(m_tracks, &ChangeNotifier::changed, this, &PlayerOverlay::rebuild);
    DpadTraversalPolicy::install(this);
    // While it is up, the page underneath is out of the keyboard's reach.
    ModalFocus::attach(this);
    connect(&m_playback, &ChangeNotifier::changed, this, &PlayerOverlay::rebuild);
    connect(&m_playback.positionListenable(), &ChangeNotifier::changed, this, &PlayerOverlay::onPosition);
    connect(&m_overlay, &ChangeNotifier::changed, this, &PlayerOverlay::onOverlayChanged);
    // Set ahead of rebuild(), so that a first video body already finds its source of notices.
    setDecodeNotices(new ControllerDecodeNotices(m_playback, this));
    rebuild();
}

PlayerOverlay::~PlayerOverlay()
{
    // The children go after this, hiding as they go (the video surface then pauses the
    // controller): by then nothing may reach the overlay's own slots.
    disconnect(&m_playback, nullptr, this, nullptr);
    disconnect(&m_playback.positionListenable(), nullptr, this, nullptr);
    disconnect(&m_overlay, nullptr, this, nullptr);
    disconnect(m_series, nullptr, this, nullptr);
    disconnect(m_tracks, nullptr, this, nullptr);
    if (m_decodeNotices)
        disconnect(m_decodeNotices, nullptr, this, nullptr);
    // Freeing the render context may wait on libmpv: within a window that stays, the
    // picture goes without holding the window up.
    if (m_picture && !isWindow())
        m_picture->retire();
}

// m_bodyKind tells what m_body holds, and the static_cast here and in the two getters below rests
// on that: setBody() and dropBody() must keep changing the two together.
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

void PlayerOverlay::dropBody()
{
    // The picture is made once by sessionPicture() and handed to one video surface after another,
    // so it is hidden here and not deleted. This comes before the delete because videoSurface()
    // needs the body.
    if (m_picture && videoSurface())
        m_picture->hide();
    delete m_body;
    m_bodyKind = BodyKind::none;
}

// Made at the first need and then reused. Without a native video controller nothing is made and
// the result may be null. The cast relies on the engine being an MpvEngine whenever that
// controller exists.
VideoPicture *PlayerOverlay::sessionPicture()
{
    if (!m_picture && m_playback.nativeVideoController()) {
        m_picture = makeVideoPicture(static_cast<MpvEngine &>(m_playback.engine()), m_content);
        // Made at the size it will show at, so its first framebuffer is the one it keeps.
        m_picture->setGeometry(m_content->rect());
        m_picture->hide();
    }
    return m_picture;
}

void PlayerOverlay::setBody(QWidget *body, BodyKind kind)
{
    // Read before dropBody(), since deleting the old body takes the focus with it.
    const bool hadFocus = m_body && m_body->isAncestorOf(focusWidget());
    dropBody();
    m_body = body;
    m_bodyKind = kind;
    m_content->layout()->addWidget(body);
    // Shown before the focus moves, as Qt gives the keyboard only to visible widgets. In the test
    // below focusFirst() itself moves the focus; the body takes it only when that finds no
    // control.
    body->show();
    // The body itself when it takes keys (the picture), else its first control.
    if ((hadFocus || isVisible()) && ((body->focusPolicy() & Qt::TabFocus) || !ModalFocus::focusFirst(body)))
        body->setFocus(Qt::OtherFocusReason);
}

// Runs on many signals, so it has to be repeatable: a body of the right kind gets new inputs, and
// only a change of kind replaces it.
void PlayerOverlay::rebuild()
{
    // Collapsed, nothing shows: the picture and its render context are gone.
    if (!m_overlay.expanded())
        return;
    const auto close = [this] { m_overlay.close(); };
    // The player reads as what it plays.
    const MediaItem shown = m_playback.pendingItem().value_or(m_playback.queue().current());
    setAccessibleName(appLocalizations().playerNowPlaying(shown.title(), shown.subtitle()));
    m_windowTitle->setTitle(shown.title().isEmpty() ? std::nullopt : std::optional(brandedTitle(shown.title())));
    // A pending request wins over the current item. Returning here leaves m_lastItemId alone, so
    // the series logic hears of a new item only once it is the current one.
    if (const std::optional<MediaItem> pending = m_playback.pendingItem()) {
        if (auto *body = pendingBody())
            body->setItem(*pending);
        else
            setBody(new PlayerPendingBody(*pending, close), BodyKind::pending);
        refreshError();
        return;
    }
    const MediaItem &item = m_playback.queue().current();
    // Has to come before refreshError(), which reads m_dismissedError: a dismissal made for the
    // last item must not carry over to this one.
    if (item.id() != m_lastItemId) {
        m_lastItemId = item.id();
        m_dismissedError.reset();
        m_series->onItemChanged(item.id());
    }
    refreshError();
    m_tracks->ensure(item);
    if (item.kind() == MediaKind::movie || item.kind() == MediaKind::series) {
        VideoPlayerSurfaceInputs inputs{item};
        inputs.onClose = close;
        if (item.kind() == MediaKind::series) {
            // A series item that cannot be located still plays, without episode list, skip actions
            // or neighbours.
            if (const std::optional<EpisodeLocation> location = locateEpisode(item.id())) {
                // The callbacks copy the location, because the optional ends with this block while
                // the action may be pressed much later.
                PlayerBarAction episodes{QStringLiteral("episodes"), GlassGlyph::episodes, appLocalizations().playerEpisodes,
                                         [this, location = *location] {
                                             EpisodePickerSheet::show(
                                                 this, location, [this](const QString &id) { return m_series->progressFor(id); },
                                                 [self = QPointer(this)](const EpisodeLocation &picked) {
                                                     if (self)
                                                         self->playEpisode(picked);
                                                 });
                                         }};
                episodes.primary = true;
                episodes.rank = 1;
                inputs.actions.append(episodes);
                // Reported before autoAdvanceTo() is read further down, so whatever this changes
                // in the countdown is already in the inputs.
                m_series->onEpisodeProgress(item, *location);
                inputs.isEpisode = true;
                // The surface gets a test to call with a position instead of a fixed answer, so it
                // can follow the intro and recap windows between rebuilds. The episode is copied
                // into the closure.
                inputs.inIntro = [episode = location->episode()](std::chrono::microseconds position) {
                    return isInIntroWindow(episode, position);
                };
                inputs.inRecap = [episode = location->episode()](std::chrono::microseconds position) {
                    return isInRecapWindow(episode, position);
                };
                inputs.onSkipIntro = [this, location = *location] { skipIntroSeek(m_playback, location); };
                inputs.onSkipRecap = [this, location = *location] { skipRecapSeek(m_playback, location); };
                inputs.previousLocation = previousEpisodeLocation(*location);
                inputs.nextLocation = nextEpisodeLocation(*location);
                // Callbacks are set only where a neighbour exists: the first episode gets no
                // onPrevious and the last no onNext.
                if (inputs.previousLocation)
                    inputs.onPrevious = [this] {
                        startReportingFailure(playerStepEpisode(m_playback, false), QStringLiteral("previous episode"));
                    };
                if (inputs.nextLocation)
                    inputs.onNext = [this] {
                        startReportingFailure(playerStepEpisode(m_playback, true), QStringLiteral("next episode"));
                    };
            }
        }
        if (std::optional<PlayerBarAction> subtitles = m_tracks->subtitlesAction(this, true, 2, true))
            inputs.actions.append(*subtitles);
        inputs.actions += {playerMuteAction(m_playback), playerSpeedAction(m_playback, this)};
        if (std::optional<PlayerBarAction> quality = m_tracks->qualityAction(this))
            inputs.actions.append(*quality);
        inputs.actions.append(playerVolumeAction(m_playback, this));
        // These inputs are filled only while a countdown runs; a rebuild after it is cancelled
        // passes a fresh set without them.
        if (const std::optional<EpisodeLocation> &next = m_series->autoAdvanceTo()) {
            inputs.autoAdvanceSeconds = m_series->autoAdvanceSecondsLeft();
            inputs.autoAdvanceLabel = playerEpisodeLabelFor(next->episode());
            inputs.onPlayNow = [this] { m_series->playNowFromAutoAdvance(); };
            inputs.onCancelAutoAdvance = [this] { m_series->cancelAutoAdvance(); };
        }
        // Keeping the surface when only the inputs change leaves the picture in place during
        // playback.
        if (auto *surface = videoSurface())
            surface->setInputs(std::move(inputs));
        else
            setBody(new VideoPlayerSurface(m_playback, std::move(inputs), sessionPicture(), m_content), BodyKind::video);
        // refreshError() above already did this, but for a new surface it ran before
        // videoSurface() could find one.
        refreshDecodeNotice();
        return;
    }
    if (auto *body = audioBody())
        body->refresh();
    else
        setBody(new AudioPlayerBody(m_playback, *m_tracks, close), BodyKind::audio);
}

void PlayerOverlay::playEpisode(const EpisodeLocation &location)
{
    // Ends the countdown before the gate is asked, so it cannot start the next episode while the
    // picked one waits for an answer.
    m_series->cancelAutoAdvance();
    startReportingFailure(playerPlayGated(this, m_playback, episodeMediaItem(location)),
                          QStringLiteral("play episode"));
}

void PlayerOverlay::refreshError()
{
    const std::optional<QString> message = m_playback.errorMessage();
    const int occurrence = m_playback.errorOccurrence();
    // With error 3 dismissed, the banner stays away until the controller counts a 4. An empty
    // m_dismissedError differs from every number, so nothing is held back then.
    const bool shown = message && !m_playback.pendingItem() && m_dismissedError != occurrence;
    if (shown) {
        m_errorBanner->setError(*message, occurrence);
        // Only a file this player cannot play is worth another player.
        const bool unplayable = m_playback.errorKind() == PlaybackErrorKind::unsupportedContainer;
        m_errorBanner->setExternalAction(unplayable ? playerExternalActionFor(m_playback.queue().current().id()) : nullptr);
    }
    // Set before refreshDecodeNotice(), which looks at the banner's visibility and gives way to
    // it.
    m_errorBanner->setVisible(shown);
    refreshDecodeNotice();
}

// Null is allowed and takes the present notice down. The old source is only disconnected, not
// deleted, so it remains with its owner.
void PlayerOverlay::setDecodeNotices(PlayerDecodeNotices *notices)
{
    if (m_decodeNotices)
        disconnect(m_decodeNotices, nullptr, this, nullptr);
    m_decodeNotices = notices;
    if (notices)
        connect(notices, &ChangeNotifier::changed, this, &PlayerOverlay::refreshDecodeNotice);
    refreshDecodeNotice();
}

void PlayerOverlay::refreshDecodeNotice()
{
    // Outside the video body, or under an error, the source counts as absent: both values below
    // stay empty and so does the key, which removes a notice that is up.
    PlayerDecodeNotices *notices = videoSurface() && !m_errorBanner->isVisible() ? m_decodeNotices.data() : nullptr;
    const std::optional<QString> stepDown = notices ? notices->stepDownQuality() : std::nullopt;
    const std::optional<MediaItem> struggle = notices && !stepDown ? notices->struggleItem() : std::nullopt;
    // The key names all that the notice's look depends on. An item "ep7" gives "struggle:ep7:1"
    // while a lower quality can be tried and "struggle:ep7:0" after, so the banner is rebuilt when
    // that choice comes or goes. A step-down wins over a struggle.
    const QString key = stepDown ? QStringLiteral("step-down:") + *stepDown
                        : struggle ? QStringLiteral("struggle:%1:%2").arg(struggle->id()).arg(int(notices->canTryLowerQuality()))
                                   : QString();
    // The same notice stays as it is (a hand-off it runs stays busy).
    if (key == m_decodeNoticeKey && (m_decodeNotice || key.isEmpty())) {
        // Placed again even when unchanged, because a body added since would lie above it.
        placeNotice();
        return;
    }
    m_decodeNoticeKey = key;
    // Later: a press on the notice itself may have brought this change.
    if (m_decodeNotice) {
        // Hidden at once, since deletion waits for the event loop and the old notice would
        // otherwise stay next to the new one. The pointer is cleared so placeNotice() does not
        // pick it up.
        m_decodeNotice->hide();
        m_decodeNotice->deleteLater();
        m_decodeNotice = nullptr;
    }
    if (stepDown) {
        // The buttons keep their own guarded pointer to the source, so a press after the source is
        // gone does nothing.
        m_decodeNotice = new DecodeStepDownNoticeCard(
            qualityLabel(*stepDown), [notices = m_decodeNotices] { if (notices) notices->undoStepDown(); },
            [notices = m_decodeNotices] { if (notices) notices->dismissStepDown(); }, m_content);
    } else if (struggle) {
        // Stays empty when there is no lower quality to try.
        std::function<void()> lower;
        if (notices->canTryLowerQuality())
            lower = [notices = m_decodeNotices] { if (notices) notices->tryLowerQuality(); };
        m_decodeNotice = new DecodeStruggleBanner(std::move(lower), playerExternalActionFor(struggle->id()),
                                                  [notices = m_decodeNotices] { if (notices) notices->dismissStruggle(); },
                                                  m_content);
    }
    if (m_decodeNotice)
        m_decodeNotice->show();
    placeNotice();
}

// Over the picture 16 from the edges; under the top bar of the audio body.
void PlayerOverlay::placeNotice()
{
    // The error banner goes first; refreshDecodeNotice() has no decode notice up beside it.
    QWidget *notice = m_errorBanner->isVisible() ? m_errorBanner : m_decodeNotice.data();
    if (!notice)
        return;
    int top = PlaybackNoticeTokens::inset;
    // QRect::bottom() is the last row inside, hence the 1: a bar 56 high at the top ends at 55 and
    // the notice starts at 56.
    if (auto *body = audioBody())
        top = body->topBar()->geometry().bottom() + 1;
    const int inset = PlaybackNoticeTokens::inset;
    const int width = this->width() - 2 * inset;
    // A notice whose height does not depend on its width answers -1 here and gets the height of
    // its size hint.
    const int height = notice->heightForWidth(width) > 0 ? notice->heightForWidth(width) : notice->sizeHint().height();
    notice->setGeometry(inset, top, width, height);
    notice->raise();
}

void PlayerOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeNotice();
}

void PlayerOverlay::onPosition()
{
    const MediaItem &item = m_playback.queue().current();
    // While a request is pending the queue still names the old item, so its position is not
    // counted as episode progress.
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
    // Published before the body is built or dropped, on expanding as on collapsing.
    playerOverlayOpen().setValue(m_overlay.expanded());
    if (m_overlay.expanded()) {
        rebuild();
        return;
    }
    // The body goes with the collapse: the picture hides, which gives libmpv's video
    // output back (to null); full screen ends.
    if (auto *surface = videoSurface())
        surface->overlayCollapsed();
    // Only after overlayCollapsed(), which needs the surface alive. The notice refresh that
    // follows finds no video body and clears a decode notice.
    dropBody();
    refreshDecodeNotice();
}

void PlayerOverlay::keyPressEvent(QKeyEvent *event)
{
    // Accepting the event keeps it from the widgets behind; other keys go to QWidget, which passes
    // them on to the parent.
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

// Returning true tells Qt that the move is done, so Tab never leaves the overlay for the page
// underneath.
bool PlayerOverlay::focusNextPrevChild(bool next)
{
    ModalFocus::cycle(this, next);
    return true;
}

void PlayerOverlay::paintEvent(QPaintEvent *)
{
    // Fills the whole rectangle, as WA_OpaquePaintEvent demands; this is the ground that shows
    // when the content is dragged down.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

}

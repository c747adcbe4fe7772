/*
 * Joins the player and the desktop's media session in both directions. Outward, signals from the
 * controller, its position and its session flag lead to sync(), which lets noteStart() update the
 * start tracking, hands the model a snapshot and publishes an item, a state, both or nothing
 * according to the decision. Inward, the command overrides pass calls on to the controller and
 * publish nothing themselves. Until publishTo() has supplied a publisher, sync() returns at once
 * and leaves the start tracking and the model untouched.
 */
#include "ZelvantaAudioHandler.h"

#include "core/playback/PlaybackController.h"
#include "core/playback/series/SeriesNavigation.h"
#include "SessionArtwork.h"
#include "core/utils/UncaughtErrors.h"

#include <utility>

namespace zel {
namespace {

// Awaits the step and drops the item it yields, which leaves a task without a result to start; an
// exception from the step still passes through. The task is taken by value so that the coroutine
// owns it while suspended.
QCoro::Task<void> stepEpisodeFromMediaSession(QCoro::Task<std::optional<MediaItem>> step)
{
    co_await std::move(step);
}

MediaSessionLoop mediaSessionLoopOf(RepeatMode mode)
{
    switch (mode) {
    case RepeatMode::one: return MediaSessionLoop::track;
    case RepeatMode::all: return MediaSessionLoop::playlist;
    case RepeatMode::off: break;
    }
    return MediaSessionLoop::none;
}

// Who the desktop names beside the title: a song's or podcast's artist; an episode's
// series; nobody for a film (its screen subtitle is a kind and a length, not a name).
QString mediaSessionArtist(const MediaItem &item)
{
    if (item.kind() != MediaKind::movie && item.kind() != MediaKind::series)
        return item.artistName().value_or(item.subtitle());
    // An id that locates no episode, or a series without a catalogue item, falls through to the
    // empty name below.
    if (const std::optional<EpisodeLocation> location = locateEpisode(item.id())) {
        if (const std::optional<MediaItem> series = seriesCatalogItem(location->series))
            return series->title();
    }
    return {};
}

}

// The open flag starts from the controller's own value, so onSessionOpenChanged() reacts only to a
// real change from it.
ZelvantaAudioHandler::ZelvantaAudioHandler(PlaybackController &controller, QObject *parent)
    : QObject(parent), m_controller(controller), m_sessionOpen(controller.sessionOpen().value())
{
    connect(&controller, &PlaybackController::changed, this, &ZelvantaAudioHandler::sync);
    connect(&controller.positionListenable(), &ChangeNotifier::changed, this, &ZelvantaAudioHandler::sync);
    connect(&controller.sessionOpen(), &ChangeNotifier::changed, this, &ZelvantaAudioHandler::onSessionOpenChanged);
    // Another viewer: the desktop stops showing what the previous one played, and the
    // next item is announced afresh, even the same one.
    connect(&controller, &PlaybackController::viewerSessionEnded, this, [this] {
        m_model = PlaybackSessionModel();
        if (m_publisher)
            m_publisher->clearItem();
    });
}

void ZelvantaAudioHandler::publishTo(MediaSessionPublisher &publisher)
{
    m_publisher = &publisher;
    sync();
}

bool ZelvantaAudioHandler::mirrored() const { return m_sessionOpen || m_controller.restorePendingForCurrent(); }

void ZelvantaAudioHandler::sync()
{
    if (!m_publisher || !mirrored())
        return;
    // This has to come before currentItem() and currentState(), since both read the m_started flag
    // it may change.
    const bool started = noteStart();
    const MediaItem item = m_controller.queue().current();
    const PlaybackSessionDecision decision = m_model.sync(PlaybackSessionSnapshot{
        .itemId = item.id(),
        .duration = m_controller.duration(),
        .artworkUrl = item.artworkUrl(),
        .isPlaying = m_controller.isPlaying(),
        .isBuffering = m_controller.isBuffering(),
        .speed = m_controller.speed(),
        .position = m_controller.position(),
    });
    // The item goes out a second time when it starts, because currentItem() then switches from the
    // catalogue's length to the engine's.
    if (decision.mediaItemChanged || started)
        m_publisher->publishItem(currentItem());
    // The sync in which the item starts never reports a jump, and neither does one before the
    // start; only a later jump reaches the desktop as a seek.
    const MediaSessionState state = currentState(decision.positionJumped && m_started && !started);
    // Volume, repeat and shuffle are not part of the model's snapshot, so they are compared here
    // with the state published last.
    const bool settingsChanged = state.volume != m_lastState.volume || state.loop != m_lastState.loop
                                 || state.shuffle != m_lastState.shuffle;
    if (decision.mediaItemChanged || decision.stateChanged || started || settingsChanged) {
        m_lastState = state;
        m_publisher->publishState(m_lastState);
    }
}

// Returns true at most once for an item, in the sync that flips m_started. A change of the current
// id begins the count again, and that first sync only records the position.
bool ZelvantaAudioHandler::noteStart()
{
    const QString id = m_controller.queue().current().id();
    const auto position = m_controller.position();
    // The position is stored before any early return, so the next advance is measured from the
    // latest sync and not from before a pause, a buffering spell or a change of item.
    const auto previous = std::exchange(m_lastPosition, position);
    if (id != m_startItemId) {
        m_startItemId = id;
        m_started = false;
        m_played = {};
        return false;
    }
    if (m_started || !m_controller.isPlaying() || m_controller.isBuffering())
        return false;
    // Progress comes in small steps; the jump to where a load starts is no progress.
    const auto advance = position - previous;
    // For example, a load that resumes at 42 s moves the position from 0 to 42 s, which is over
    // the limit and ignored; the following step from 42.0 to 42.2 s counts as 0.2 s. Steps
    // backwards are ignored too.
    if (advance <= std::chrono::microseconds::zero() || advance > std::chrono::seconds(2))
        return false;
    m_played += advance;
    // The engine may report the length after the first progress; waiting for it keeps the
    // item announced once. A stream without a length counts as started after its first second.
    m_started = m_controller.hasMediaDuration() || m_played >= std::chrono::seconds(1);
    return m_started;
}

// Opening runs an ordinary sync. Closing publishes directly, because sync() returns early once
// nothing is mirrored and the desktop would keep the last playing state.
void ZelvantaAudioHandler::onSessionOpenChanged()
{
    const bool open = m_controller.sessionOpen().value();
    if (open == m_sessionOpen)
        return;
    m_sessionOpen = open;
    if (open) {
        sync();
        return;
    }
    // The next session starts its item afresh.
    m_startItemId.clear();
    // Only these three fields change; position, speed, volume, repeat and shuffle go out again as
    // they were last published.
    m_lastState.processing = MediaSessionProcessing::idle;
    m_lastState.playing = false;
    m_lastState.jumped = false;
    if (m_publisher)
        m_publisher->publishState(m_lastState);
}

MediaSessionItem ZelvantaAudioHandler::currentItem() const
{
    const MediaItem item = m_controller.queue().current();
    // Until the item has started, the engine may still report the last file's length:
    // the catalogue's stands in for it.
    const auto catalogued = item.source() ? item.source()->duration() : std::chrono::microseconds::zero();
    const auto duration = !m_started && catalogued > std::chrono::microseconds::zero() ? catalogued
                                                                                       : m_controller.duration();
    return MediaSessionItem{
        .id = item.id(),
        .title = item.title(),
        .artist = mediaSessionArtist(item),
        .duration = duration > std::chrono::microseconds::zero() ? std::optional(duration) : std::nullopt,
        .artUri = mediaSessionArtUri(item),
    };
}

// Loading wins over buffering: an item that has not started is reported as loading even while the
// engine buffers.
MediaSessionState ZelvantaAudioHandler::currentState(bool jumped) const
{
    MediaSessionProcessing processing = MediaSessionProcessing::ready;
    if (!m_started)
        processing = MediaSessionProcessing::loading;
    else if (m_controller.isBuffering())
        processing = MediaSessionProcessing::buffering;
    return MediaSessionState{
        .processing = processing,
        .playing = m_controller.isPlaying(),
        .position = m_controller.position(),
        .speed = m_controller.speed(),
        .jumped = jumped,
        .volume = m_controller.volume(),
        .loop = mediaSessionLoopOf(m_controller.queue().repeatMode()),
        .shuffle = m_controller.queue().shuffleEnabled(),
    };
}

// The controller is driven through toggle(), so the command is passed on only when the player is
// not already playing; pause() has the opposite check.
void ZelvantaAudioHandler::play()
{
    if (!m_controller.isPlaying())
        m_controller.toggle();
}

void ZelvantaAudioHandler::pause()
{
    if (m_controller.isPlaying())
        m_controller.toggle();
}

void ZelvantaAudioHandler::playPause() { m_controller.toggle(); }

void ZelvantaAudioHandler::stop() { m_controller.closeSession(); }

// A film or series item with a next episode steps through its series; otherwise the step goes to
// the queue. The episode step is a coroutine that is started and not awaited here, so its failure
// is reported under the given label.
void ZelvantaAudioHandler::skipToNext()
{
    const MediaKind kind = m_controller.queue().current().kind();
    if ((kind == MediaKind::movie || kind == MediaKind::series) && m_controller.nextEpisodeItem()) {
        startReportingFailure(stepEpisodeFromMediaSession(m_controller.playNextEpisode()),
                              QStringLiteral("next episode from the media session"));
        return;
    }
    m_controller.next();
}

void ZelvantaAudioHandler::skipToPrevious()
{
    if (m_controller.isVideoContent() && m_controller.previousEpisodeItem()) {
        startReportingFailure(stepEpisodeFromMediaSession(m_controller.playPreviousEpisode()),
                              QStringLiteral("previous episode from the media session"));
        return;
    }
    m_controller.previous();
}

// The controller seeks by fraction of the length: 30 s into a 120 s item becomes 0.25. Without a
// known length there is nothing to divide by, and the command is dropped.
void ZelvantaAudioHandler::seekTo(std::chrono::microseconds position)
{
    const auto total = m_controller.duration();
    if (total <= std::chrono::microseconds::zero())
        return;
    m_controller.seek(double(position.count()) / double(total.count()));
}

void ZelvantaAudioHandler::seekBy(std::chrono::microseconds offset) { m_controller.seekBy(offset); }

void ZelvantaAudioHandler::setVolume(double level) { m_controller.setVolume(level); }

void ZelvantaAudioHandler::setRate(double rate) { m_controller.setSpeed(rate); }

// The reverse of mediaSessionLoopOf(), so a mode set from the desktop is published back as the
// same value. The two mappings have to change together.
void ZelvantaAudioHandler::setLoop(MediaSessionLoop loop)
{
    switch (loop) {
    case MediaSessionLoop::none: m_controller.setRepeatMode(RepeatMode::off); return;
    case MediaSessionLoop::track: m_controller.setRepeatMode(RepeatMode::one); return;
    case MediaSessionLoop::playlist: m_controller.setRepeatMode(RepeatMode::all); return;
    }
}

void ZelvantaAudioHandler::setShuffle(bool on) { m_controller.setShuffle(on); }

std::pair<double, double> ZelvantaAudioHandler::rateRange() const
{
    return {PlaybackController::slowestSpeed, PlaybackController::fastestSpeed};
}

std::chrono::microseconds ZelvantaAudioHandler::position() const { return m_controller.position(); }

}

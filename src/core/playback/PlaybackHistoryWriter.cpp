/*
 * Sends the position and the views of what plays to the remote service, and the position to a
 * local watch history as well, reading the player through callbacks at the moment of each report.
 * Progress from recordNow and from the timer meets in reportProgress, which holds the filters for
 * both; views go their own way in reportView. Until wire has supplied a store and a profile id,
 * the timer does not start.
 */
#include "PlaybackHistoryWriter.h"

#include "base/Clock.h"
#include "core/data/CatalogueMode.h"
#include "core/data/ViewerChange.h"
#include "core/history/EpisodeLookup.h"
#include "core/history/WatchHistoryStore.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "core/utils/UncaughtErrors.h"
#include "PlaybackController.h"

namespace zel {

namespace {

// Music is not resumed, so its position is nobody's business.
bool reportsProgress(const MediaItem &item)
{
    return item.kind() != MediaKind::song && item.kind() != MediaKind::album;
}

// On the sample catalogue only its titles and their episodes are kept in the watch
// history: the items its player starts out holding name no title, and a Continue
// Watching row for one would open nothing.
bool keptInHistory(const MediaItem &item)
{
    // Off the sample catalogue the first test settles it and neither lookup is asked.
    return !runsOnSampleCatalogue() || sampleFallbackById().contains(item.id())
           || episodeLookup().episodeItem(item.id()).has_value();
}

}

PlaybackHistoryWriter::Hooks PlaybackHistoryWriter::hooksFor(const PlaybackController &controller)
{
    // The lambdas hold the controller by reference, so it must outlive the hooks and a writer
    // built from them.
    return Hooks{
        .currentItem = [&controller] { return controller.queue().current(); },
        .position = [&controller] { return controller.position(); },
        .duration = [&controller] { return controller.duration(); },
        .isPlaying = [&controller] { return controller.isPlaying(); },
        .hasPlayed = [&controller](const QString &itemId) { return controller.hasPlayed(itemId); },
        .viewer = [&controller] { return controller.session().viewer(); },
    };
}

PlaybackHistoryWriter::PlaybackHistoryWriter(Hooks hooks, std::function<RemotePlaybackService *()> service,
                                             QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_service(std::move(service))
{
}

// Defaulted here because the header only forward-declares the types its unique_ptr members delete.
PlaybackHistoryWriter::~PlaybackHistoryWriter() = default;

void PlaybackHistoryWriter::wire(KeyValueStore &preferences, QString profileId)
{
    // A running timer and the last viewed id are left alone: the next tick already writes to the
    // new store.
    m_store = std::make_unique<WatchHistoryStore>(preferences);
    m_profileId = std::move(profileId);
}

void PlaybackHistoryWriter::reportProgress(const MediaItem &item)
{
    if (!reportsProgress(item) || !item.source() || !m_hooks.hasPlayed(item.id()))
        return;
    const Duration position = m_hooks.position();
    const Duration duration = m_hooks.duration();
    // The duration goes first here, the position first in recordProgress; both have one type, so a
    // swap would compile unnoticed.
    if (RemotePlaybackService *service = m_service())
        viewerChange().send(service->postProgress(item.id(), duration, position), QStringLiteral("progress report"));
    const QString viewer = m_hooks.viewer ? m_hooks.viewer() : QString();
    // The session's viewer wins: with viewer "a" and wired profile "b" the entry goes under "a".
    const QString &owner = viewer.isEmpty() ? m_profileId : viewer;
    if (m_store && !owner.isEmpty() && keptInHistory(item))
        m_store->recordProgress(owner, item.id(), item.kind(), position, duration);
}

void PlaybackHistoryWriter::recordNow(const MediaItem &item)
{
    cancelHeartbeat();
    reportProgress(item);
}

void PlaybackHistoryWriter::scheduleHeartbeat()
{
    // This gate stops the timed service reports too, while recordNow still reaches the service
    // without a store.
    if (!m_store || m_profileId.isEmpty() || !reportsProgress(m_hooks.currentItem()))
        return;
    // A repeated call thus restarts the interval instead of leaving two timers connected.
    cancelHeartbeat();
    m_heartbeat = appClock().createTimer();
    connect(m_heartbeat.get(), &ClockTimer::timeout, this, &PlaybackHistoryWriter::onHeartbeat);
    m_heartbeat->start(heartbeatInterval, true);
}

void PlaybackHistoryWriter::onHeartbeat()
{
    reportProgress(m_hooks.currentItem());
    // A pause ends the heartbeat after this last report.
    if (!m_hooks.isPlaying())
        cancelHeartbeat();
}

void PlaybackHistoryWriter::cancelHeartbeat()
{
    if (m_heartbeat) {
        m_heartbeat->stop();
        // It may be the timer whose signal runs now.
        m_heartbeat.release()->deleteLater();
    }
}

void PlaybackHistoryWriter::reportView(const MediaItem &item)
{
    // Only the last id is remembered: starts of A, A, B, A count as three views.
    if (!item.source() || m_lastViewed == item.id())
        return;
    m_lastViewed = item.id();
    if (RemotePlaybackService *service = m_service())
        startReportingFailure(service->postView(item.id()), QStringLiteral("view report"));
}

}

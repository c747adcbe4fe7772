/*
 * Keeps an in-memory copy of the active profile's watch history, so pages can ask about a title
 * without reading storage each time. The constructor and each change of the playing item run
 * refresh(), which replaces the copy and notifies; the queries read only that copy. After
 * dispose() playback no longer triggers reloads.
 */
#include "ResumeProbe.h"

#include "core/data/ActiveProfile.h"
#include "core/history/WatchHistoryStore.h"
#include "core/playback/PlaybackController.h"
#include "core/storage/KeyValueStore.h"

#include <QDebug>

namespace zel {

ResumeProbe::ResumeProbe(PlaybackController *playback, QObject *parent)
    : ChangeNotifier(parent), m_playback(playback ? playback : &demoPlayback())
{
    connect(m_playback, &ChangeNotifier::changed, this, &ResumeProbe::onPlaybackChanged);
    refresh();
}

ResumeProbe::~ResumeProbe() = default;

QCoro::Task<void> ResumeProbe::refresh()
{
    // Filled aside and moved in at the end, so a load that fails halfway leaves no partial
    // history. If a media id occurs twice, the later entry wins.
    QHash<QString, WatchHistoryEntry> entries;
    try {
        const WatchHistoryStore store(appPreferences());
        for (const WatchHistoryEntry &entry : store.loadAll(activeProfileId().value()))
            entries.insert(entry.mediaId, entry);
    } catch (const std::exception &e) {
        qDebug() << "watch history unavailable:" << e.what();
        entries.clear();
    }
    m_entries = std::move(entries);
    if (!m_disposed)
        emit changed();
    co_return;
}

std::optional<WatchHistoryEntry> ResumeProbe::entryFor(const QString &mediaId) const
{
    const auto found = m_entries.constFind(mediaId);
    return found == m_entries.cend() ? std::nullopt : std::optional(*found);
}

bool ResumeProbe::isResumable(const QString &mediaId) const
{
    const std::optional<WatchHistoryEntry> entry = entryFor(mediaId);
    // Position 0 counts as not started: 90000 ms and not completed is resumable, 0 ms is not.
    return entry && !entry->completed && entry->positionMs > 0;
}

bool ResumeProbe::isCompleted(const QString &mediaId) const
{
    const std::optional<WatchHistoryEntry> entry = entryFor(mediaId);
    return entry && entry->completed;
}

void ResumeProbe::dispose()
{
    m_disposed = true;
    if (m_playback)
        disconnect(m_playback, nullptr, this, nullptr);
}

void ResumeProbe::onPlaybackChanged()
{
    if (!m_playback)
        return;
    const QString current = m_playback->queue().current().id();
    // m_lastItemId starts without a value, which differs even from an empty id, so the first
    // notification always reloads.
    if (m_lastItemId == current)
        return;
    m_lastItemId = current;
    refresh();
}

}

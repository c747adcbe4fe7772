/*
 * Keeps each profile's watch history as one JSON array in the preferences and derives the
 * continue-watching row from it. Recording loads the list, replaces the item's entry and writes
 * the whole list back. Loading filters and sorts every time, so callers get the newest first
 * whatever order was stored. The row then drops finished entries, keeps one per title and resolves
 * the ids to items.
 */
#include "WatchHistoryStore.h"

#include "base/AppException.h"
#include "base/Clock.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/data/CatalogueMode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>

namespace zel {
namespace {

double completionThreshold(MediaKind kind)
{
    // At 54 of 60 minutes a series episode counts as completed; a podcast needs 57.
    return kind == MediaKind::song || kind == MediaKind::podcast ? 0.95 : 0.90;
}

void sortNewestFirst(QList<WatchHistoryEntry> &entries)
{
    // Stable, so entries with equal times keep their order and a newly prepended one stays ahead
    // of them.
    std::stable_sort(entries.begin(), entries.end(), [](const WatchHistoryEntry &a, const WatchHistoryEntry &b) {
        return a.lastWatchedAt > b.lastWatchedAt;
    });
}

}

WatchHistoryStore::WatchHistoryStore(KeyValueStore &preferences, const EpisodeLookup &episodes)
    : m_preferences(preferences), m_episodes(episodes)
{
}

void WatchHistoryStore::recordProgress(const QString &profileId, const QString &mediaId, MediaKind kind,
                                       std::chrono::microseconds position, std::chrono::microseconds duration)
{
    const qint64 positionMs = std::chrono::duration_cast<std::chrono::milliseconds>(position).count();
    const qint64 durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    // A duration under a millisecond (or a negative one) has no meaningful fraction.
    if (durationMs <= 0)
        return;
    const double fraction = double(positionMs) / double(durationMs);

    QList<WatchHistoryEntry> entries = loadAll(profileId);
    // Removing the old entry first keeps one per media id. The new one also replaces its completed
    // flag, so replaying a finished item from the start makes it unfinished again.
    entries.removeIf([&](const WatchHistoryEntry &entry) { return entry.mediaId == mediaId; });
    entries.prepend({mediaId, kind, positionMs, durationMs, appClock().now(), fraction >= completionThreshold(kind)});
    sortNewestFirst(entries);
    // Runs after the sort, so the cut drops the oldest entries. The minimum keeps resize from
    // padding a shorter list with empty entries.
    entries.resize(std::min(entries.size(), kMaxEntries));

    QJsonArray array;
    for (const WatchHistoryEntry &entry : entries)
        array.append(entry.toJson());
    m_preferences.setString(keyFor(profileId), QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

QList<WatchHistoryEntry> WatchHistoryStore::loadAll(const QString &profileId) const
{
    const auto text = m_preferences.getString(keyFor(profileId));
    if (!text)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isArray())
        return {};
    // Entries past the age limit are only left out of the result; they stay in the stored text
    // until the next write.
    const QDateTime oldest = appClock().now().addDays(-kMaxAgeDays);
    QList<WatchHistoryEntry> entries;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject())
            continue;
        try {
            WatchHistoryEntry entry = WatchHistoryEntry::fromJson(element.toObject());
            if (entry.lastWatchedAt >= oldest)
                entries.append(std::move(entry));
        } catch (const FormatException &) {
            // One unreadable entry costs only itself.
        }
    }
    sortNewestFirst(entries);
    return entries;
}

QString WatchHistoryStore::titleKey(const WatchHistoryEntry &entry) const
{
    // An episode whose series is unknown stands as a title of its own.
    if (entry.kind == MediaKind::series)
        return m_episodes.seriesIdOf(entry.mediaId).value_or(entry.mediaId);
    return entry.mediaId;
}

QList<WatchHistoryEntry> WatchHistoryStore::continueEntries(const QString &profileId) const
{
    QList<WatchHistoryEntry> kept;
    QSet<QString> titles;
    // Newest first already, so the first entry met of a title is its latest.
    for (const WatchHistoryEntry &entry : loadAll(profileId)) {
        // Skipped before its title is noted, so a finished episode 5 does not hide an unfinished
        // episode 4 of the same series.
        if (entry.completed)
            continue;
        const QString key = titleKey(entry);
        if (titles.contains(key))
            continue;
        titles.insert(key);
        kept.append(entry);
    }
    return kept;
}

std::optional<MediaItem> WatchHistoryStore::resolveHistoryItem(const QString &mediaId) const
{
    if (const auto it = sampleFallbackById().constFind(mediaId); it != sampleFallbackById().cend())
        return *it;
    if (auto episode = m_episodes.episodeItem(mediaId))
        return episode;
    return mediaItemRegistry().lookup(mediaId);
}

QList<HistoryEntry> loadContinueWatching(const QString &profileId)
{
    const WatchHistoryStore store(appPreferences());
    QList<HistoryEntry> rows;
    for (const WatchHistoryEntry &entry : store.continueEntries(profileId)) {
        if (auto item = store.resolveHistoryItem(entry.mediaId))
            rows.append(HistoryEntry(std::move(*item), entry.pct()));
    }
    return rows;
}

}

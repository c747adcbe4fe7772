#pragma once

#include "EpisodeLookup.h"
#include "WatchHistoryEntry.h"
#include "core/models/HistoryEntry.h"
#include "core/storage/KeyValueStore.h"
#include "core/storage/ProfileStoreKey.h"

#include <QList>
#include <chrono>

namespace zel {

// Per-profile watch progress on this device, under "history." and the account's profile
// (profileStoreKey): a JSON
// text of entries, newest first, at most 100, none older than 90 days. Nothing is held
// in memory: every call reads the store and every write rewrites the profile's list.
// A stored entry that does not read is skipped, and the next write leaves it out.
class WatchHistoryStore {
public:
    static constexpr qsizetype kMaxEntries = 100;
    static constexpr int kMaxAgeDays = 90;

    explicit WatchHistoryStore(KeyValueStore &preferences, const EpisodeLookup &episodes = episodeLookup());

    static QString keyFor(const QString &profileId) { return profileStoreKey(QStringLiteral("history."), profileId); }

    // Records one position; a zero duration records nothing.
    void recordProgress(const QString &profileId, const QString &mediaId, MediaKind kind,
                        std::chrono::microseconds position, std::chrono::microseconds duration);
    QList<WatchHistoryEntry> loadAll(const QString &profileId) const;
    // The unfinished entries, one per title (episodes under their series), newest first.
    QList<WatchHistoryEntry> continueEntries(const QString &profileId) const;
    // The item behind a history id: the built-in catalogue, then an episode, then the
    // item registry.
    std::optional<MediaItem> resolveHistoryItem(const QString &mediaId) const;

private:
    QString titleKey(const WatchHistoryEntry &entry) const;

    KeyValueStore &m_preferences;
    const EpisodeLookup &m_episodes;
};

// The continue-watching row of a profile from the app's preferences: each unfinished
// title that resolves to an item, with its fraction watched.
QList<HistoryEntry> loadContinueWatching(const QString &profileId);

}

#include "GuestDataMigration.h"

#include "core/history/WatchHistoryStore.h"
#include "core/library/FavoritesService.h"
#include "core/library/WatchlistService.h"
#include "core/playback/queue/QueueStore.h"
#include "core/storage/KeyValueStore.h"
#include "core/storage/ProfileStoreKey.h"

#include <QLoggingCategory>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcGuestData, "zel.auth.guest")

}

void migrateGuestData(KeyValueStore &preferences, const QString &fromScope, const QString &toScope)
{
    if (fromScope == toScope)
        return;
    try {
        WatchHistoryStore history(preferences);
        QueueStore queues(preferences);
        WatchlistService watchlist(preferences);
        FavoritesService favorites(preferences);
        QList<WatchHistoryEntry> entries;
        // A guest queue that does not read or is older than the store keeps is no queue:
        // it leaves the account's alone.
        std::optional<QueueSnapshot> queue;
        QStringList watchlistIds;
        QStringList favoriteIds;
        {
            // What the guest left is the guest's, read as theirs though the account is in.
            const GuestProfileStores guest;
            entries = history.loadAll(fromScope);
            queue = queues.load(fromScope);
            watchlistIds = watchlist.ids(fromScope);
            favoriteIds = favorites.ids(fromScope);
        }
        // Only as many as the history keeps can survive; a longer stored list (written
        // by hand or by an older version) would otherwise cost one rewrite per entry.
        entries.resize(std::min(entries.size(), WatchHistoryStore::kMaxEntries));
        for (const WatchHistoryEntry &entry : std::as_const(entries)) {
            history.recordProgress(toScope, entry.mediaId, entry.kind, std::chrono::milliseconds(entry.positionMs),
                                   std::chrono::milliseconds(entry.durationMs));
        }
        if (queue)
            queues.save(toScope, *queue);
        watchlist.addAll(toScope, watchlistIds);
        favorites.addAll(toScope, favoriteIds);
    } catch (const std::exception &failure) {
        qCWarning(lcGuestData) << "copying the guest's data stopped:" << failure.what();
    }
}

}

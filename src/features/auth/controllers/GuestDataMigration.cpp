#include "GuestDataMigration.h"

#include "core/history/WatchHistoryStore.h"
#include "core/library/FavoritesService.h"
#include "core/library/WatchlistService.h"
#include "core/playback/queue/QueueStore.h"
#include "core/storage/KeyValueStore.h"

#include <QLoggingCategory>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcGuestData, "zel.auth.guest")

// A guest queue that does not read or is older than the store keeps is no queue: it
// leaves the account's alone.
void copyQueueSnapshot(KeyValueStore &preferences, const QString &fromScope, const QString &toScope)
{
    QueueStore queues(preferences);
    if (const std::optional<QueueSnapshot> snapshot = queues.load(fromScope))
        queues.save(toScope, *snapshot);
}

void copyIds(ProfileIdList &&list, const QString &fromScope, const QString &toScope)
{
    list.addAll(toScope, list.ids(fromScope));
}

}

void migrateGuestData(KeyValueStore &preferences, const QString &fromScope, const QString &toScope)
{
    if (fromScope == toScope)
        return;
    try {
        WatchHistoryStore history(preferences);
        // Only as many as the history keeps can survive; a longer stored list (written
        // by hand or by an older version) would otherwise cost one rewrite per entry.
        QList<WatchHistoryEntry> entries = history.loadAll(fromScope);
        entries.resize(std::min(entries.size(), WatchHistoryStore::kMaxEntries));
        for (const WatchHistoryEntry &entry : std::as_const(entries)) {
            history.recordProgress(toScope, entry.mediaId, entry.kind, std::chrono::milliseconds(entry.positionMs),
                                   std::chrono::milliseconds(entry.durationMs));
        }
        copyQueueSnapshot(preferences, fromScope, toScope);
        copyIds(WatchlistService(preferences), fromScope, toScope);
        copyIds(FavoritesService(preferences), fromScope, toScope);
    } catch (const std::exception &failure) {
        qCWarning(lcGuestData) << "copying the guest's data stopped:" << failure.what();
    }
}

}

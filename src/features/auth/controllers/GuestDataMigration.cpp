#include "GuestDataMigration.h"

#include "core/history/WatchHistoryStore.h"
#include "core/playback/queue/QueueStore.h"
#include "core/storage/KeyValueStore.h"
#include "features/library/data/FavoritesService.h"
#include "features/library/data/WatchlistService.h"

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
    for (const QString &id : list.ids(fromScope))
        list.add(toScope, id);
}

}

void migrateGuestData(KeyValueStore &preferences, const QString &fromScope, const QString &toScope)
{
    if (fromScope == toScope)
        return;
    try {
        WatchHistoryStore history(preferences);
        for (const WatchHistoryEntry &entry : history.loadAll(fromScope)) {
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

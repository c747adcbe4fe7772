/*
 * Copies watch history, the queue snapshot, the watchlist and the favourites from one scope to
 * another within the same store. The parts run in that order, and an exception skips the ones
 * after it without rolling back what was written.
 */
#include "GuestDataMigration.h"

#include "core/history/WatchHistoryStore.h"
#include "core/storage/KeyValueStore.h"
#include "features/library/data/FavoritesService.h"
#include "features/library/data/WatchlistService.h"

#include <QJsonDocument>
#include <QLoggingCategory>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcGuestData, "zel.auth.guest")

// The play queue's snapshot of a scope, under the queue store's own key. A stored text
// that is no JSON object is no snapshot and replaces nothing.
void copyQueueSnapshot(KeyValueStore &preferences, const QString &fromScope, const QString &toScope)
{
    const QString prefix = QStringLiteral("queue.");
    const std::optional<QString> snapshot = preferences.getString(prefix + fromScope);
    // The target keeps its own snapshot when the source has none; a valid one overwrites it.
    if (!snapshot || !QJsonDocument::fromJson(snapshot->toUtf8()).isObject())
        return;
    preferences.setString(prefix + toScope, *snapshot);
}

// The rvalue reference lets the caller pass a service made just for this call.
void copyIds(ProfileIdList &&list, const QString &fromScope, const QString &toScope)
{
    for (const QString &id : list.ids(fromScope))
        list.add(toScope, id);
}

}

void migrateGuestData(KeyValueStore &preferences, const QString &fromScope, const QString &toScope)
{
    // Without this, the loops would write back into the scope they read from.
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
        // The failure ends here, so the caller goes on and only the log tells of it.
        qCWarning(lcGuestData) << "copying the guest's data stopped:" << failure.what();
    }
}

}

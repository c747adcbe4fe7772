/*
 * Chooses between the service's watch list and the device's for reading, and forwards local
 * changes to the service when one is installed.
 */
#include "WatchlistLoader.h"

#include "core/storage/KeyValueStore.h"
#include "LibraryItemResolver.h"
#include "RemoteWatchlistService.h"
#include "ServerFallback.h"
#include "WatchlistService.h"

namespace zel {
namespace {

// mirrorAccepted takes a task without a result, while add() answers the saved item; this wrapper
// awaits the add and drops the item, letting exceptions through.
QCoro::Task<void> watchlistAddWithoutAnswer(RemoteWatchlistService &remote, QString mediaId, MediaKind kind)
{
    auto request = remote.add(std::move(mediaId), kind);
    co_await std::move(request);
}

}

QCoro::Task<QList<MediaItem>> loadWatchlist(QString profileId)
{
    if (RemoteWatchlistService *remote = appWatchlistRepository()) {
        auto request = serverAnswerOrNothing(remote->list());
        // An empty list from the service is still an answer and is returned as it is; only an
        // absent optional leads on to the device's list. The profile id matters only there.
        if (std::optional<QList<MediaItem>> items = co_await std::move(request))
            co_return *items;
    }
    const QStringList ids = WatchlistService(appPreferences()).ids(profileId);
    QList<MediaItem> items;
    for (const QString &id : std::as_const(ids)) {
        if (std::optional<MediaItem> item = resolveLibraryItem(id))
            items << *item;
    }
    co_return items;
}

QCoro::Task<bool> syncWatchlistAddRemote(QString mediaId, MediaKind kind)
{
    RemoteWatchlistService *remote = appWatchlistRepository();
    if (!remote)
        co_return true;
    auto accepted = mirrorAccepted(watchlistAddWithoutAnswer(*remote, std::move(mediaId), kind));
    co_return co_await std::move(accepted);
}

QCoro::Task<bool> syncWatchlistRemoveRemote(QString mediaId)
{
    RemoteWatchlistService *remote = appWatchlistRepository();
    if (!remote)
        co_return true;
    auto accepted = mirrorAccepted(remote->remove(std::move(mediaId)));
    co_return co_await std::move(accepted);
}

}

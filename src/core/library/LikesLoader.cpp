/*
 * Loads a profile's likes and mirrors like changes to the server. Both loaders ask the remote
 * service first when there is one and turn to the device's list only when it gives no answer. The
 * profile id matters only for the device's list; it is taken by value so that it outlives a
 * suspension.
 */
#include "LikesLoader.h"

#include "FavoritesService.h"
#include "LibraryItemResolver.h"
#include "ServerFallback.h"
#include "core/storage/KeyValueStore.h"

namespace zel {
namespace {

// The device's likes of the profile, without follows.
QStringList localLikedIds(const QString &profileId)
{
    QStringList ids = FavoritesService(appPreferences()).ids(profileId);
    ids.removeIf(&FavoritesService::isFollowId);
    return ids;
}

}

QCoro::Task<QStringList> loadLikedMediaIds(QString profileId)
{
    if (RemoteFavoritesService *remote = appFavoritesRepository()) {
        auto request = serverAnswerOrNothing(remote->likedMediaIds());
        // Tests for an answer, not for content: an empty list from the server is returned and does
        // not bring back the device's likes.
        if (std::optional<QStringList> ids = co_await std::move(request))
            co_return *ids;
    }
    co_return localLikedIds(profileId);
}

QCoro::Task<QList<LibraryEntry>> loadLikedItems(QString profileId)
{
    QList<LibraryEntry> entries;
    if (RemoteFavoritesService *remote = appFavoritesRepository()) {
        auto request = serverAnswerOrNothing(remote->likedItems());
        if (const std::optional<QList<QJsonObject>> liked = co_await std::move(request)) {
            for (const QJsonObject &record : *liked)
                entries << LibraryEntry::fromLikeJson(record);
            co_return entries;
        }
    }
    for (const QString &id : localLikedIds(profileId)) {
        if (const std::optional<MediaItem> item = resolveLibraryItem(id))
            entries << LibraryEntry::fromItem(*item);
    }
    co_return entries;
}

QCoro::Task<bool> syncFavoriteToggleRemote(FavoriteMediaType type, QString refId, bool liked)
{
    RemoteFavoritesService *remote = appFavoritesRepository();
    // Reporting success lets the caller keep its local change when there is nothing to mirror.
    if (!remote)
        co_return true;
    // Removing needs only the id; the type is sent only when adding.
    auto accepted = mirrorAccepted(liked ? remote->add(type, std::move(refId)) : remote->remove(std::move(refId)));
    co_return co_await std::move(accepted);
}

}

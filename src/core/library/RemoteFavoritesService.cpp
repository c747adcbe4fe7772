/*
 * Talks to the server's library endpoint to list, add and remove likes, and holds the slot through
 * which the app reaches this service. Listing goes through recordsOfType, one request per type,
 * and the id variants reduce the same records with likeRecordRefId. Failures are not caught here;
 * they reach the awaiting caller.
 */
#include "RemoteFavoritesService.h"

#include "LibraryEntry.h"
#include "ServerRecordList.h"
#include "base/AppException.h"
#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/network/PathSegment.h"
#include "core/utils/ServiceSlot.h"

namespace zel {
namespace {

ServiceSlot<RemoteFavoritesService> &favoritesSlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<RemoteFavoritesService>>(); });
}

// Gives one id per record in the same order; a record without an id still takes a place, as an
// empty text.
QStringList likeRefIdsOf(const QList<QJsonObject> &records)
{
    QStringList ids;
    ids.reserve(records.size());
    for (const QJsonObject &record : records)
        ids << likeRecordRefId(record);
    return ids;
}

}

// These names go into the query and the request body. A new type needs its own case, since
// reaching the end of the function is undefined behaviour.
QString favoriteMediaTypeName(FavoriteMediaType type)
{
    switch (type) {
    case FavoriteMediaType::song:
        return QStringLiteral("song");
    case FavoriteMediaType::album:
        return QStringLiteral("album");
    case FavoriteMediaType::podcast:
        return QStringLiteral("podcast");
    }
    Q_UNREACHABLE();
}

RemoteFavoritesService::RemoteFavoritesService(ApiClient &client) : m_client(client) {}

QCoro::Task<QList<QJsonObject>> RemoteFavoritesService::recordsOfType(FavoriteMediaType type)
{
    return listServerRecords(m_client, QStringLiteral("/library?type=") + favoriteMediaTypeName(type));
}

QCoro::Task<QList<QJsonObject>> RemoteFavoritesService::likedItems()
{
    // The weak pointer lives in the coroutine's own frame, so it can still be checked after the
    // service is destroyed. No member may be touched after the first wait until that check has
    // passed.
    const std::weak_ptr<char> alive = m_alive;
    auto songs = recordsOfType(FavoriteMediaType::song);
    QList<QJsonObject> records = co_await std::move(songs);
    // The service (and its client) may have gone while the songs were read: the session
    // that made them ended.
    if (alive.expired())
        throw AppException(QStringLiteral("the likes service ended before the list was read"));
    // Started only after the check because it uses the client. Songs come before albums in the
    // result, and podcasts are not requested.
    auto albums = recordsOfType(FavoriteMediaType::album);
    records += co_await std::move(albums);
    co_return records;
}

QCoro::Task<QStringList> RemoteFavoritesService::likedMediaIds()
{
    auto items = likedItems();
    // Nothing of the service is used after this wait, so no lifetime check is needed.
    co_return likeRefIdsOf(co_await std::move(items));
}

QCoro::Task<QStringList> RemoteFavoritesService::likedRefIdsOfType(FavoriteMediaType type)
{
    auto records = recordsOfType(type);
    co_return likeRefIdsOf(co_await std::move(records));
}

QCoro::Task<void> RemoteFavoritesService::add(FavoriteMediaType type, QString refId)
{
    const QJsonObject body{{QStringLiteral("type"), favoriteMediaTypeName(type)}, {QStringLiteral("ref_id"), refId}};
    auto request = m_client.post(QStringLiteral("/library"), body, true);
    co_await std::move(request);
}

QCoro::Task<void> RemoteFavoritesService::remove(QString refId)
{
    auto request = m_client.deleteResource(QStringLiteral("/library/") + pathSegment(refId));
    co_await std::move(request);
}

// Can be null; callers test for that and then work from the device's list.
RemoteFavoritesService *appFavoritesRepository() { return favoritesSlot().get(); }

QCoro::Task<void> initAppFavoritesRepository()
{
    favoritesSlot().fillOnce([] { return std::make_unique<RemoteFavoritesService>(appApiClient()); });
    // Nothing is awaited here; this statement is what makes the function a coroutine that can
    // return a task.
    co_return;
}

void setAppFavoritesRepository(RemoteFavoritesService *service) { favoritesSlot().set(service); }

}

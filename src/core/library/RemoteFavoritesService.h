#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <memory>

namespace zel {

class ApiClient;

// The kinds of liked item the service's library keeps, sent by name.
enum class FavoriteMediaType { song, album, podcast };
QString favoriteMediaTypeName(FavoriteMediaType type);

// The likes kept on the service ("/library"); every call is authenticated. Only the
// first page of at most 100 records per type is read. Failures arrive as ApiException
// or NetworkException, a malformed list as FormatException.
class RemoteFavoritesService {
public:
    // The client must outlive the service.
    explicit RemoteFavoritesService(ApiClient &client);

    // The liked songs' ids, then the liked albums'.
    QCoro::Task<QStringList> likedMediaIds();
    // The liked song records, then the album records.
    QCoro::Task<QList<QJsonObject>> likedItems();
    QCoro::Task<QStringList> likedRefIdsOfType(FavoriteMediaType type);
    // POST "/library" {"type", "ref_id"}; the answer is not read.
    QCoro::Task<void> add(FavoriteMediaType type, QString refId);
    // DELETE "/library/{ref id}"; the answer is not read.
    QCoro::Task<void> remove(QString refId);

private:
    QCoro::Task<QList<QJsonObject>> recordsOfType(FavoriteMediaType type);

    ApiClient &m_client;
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

// The remote likes service, absent until initAppFavoritesRepository() installed one.
// Whether it is there tells the library pages that the service's library is in use.
RemoteFavoritesService *appFavoritesRepository();
// Creates the service over appApiClient() unless one is installed already.
QCoro::Task<void> initAppFavoritesRepository();
// Tests install their own service; nullptr restores the installed one (or absence).
void setAppFavoritesRepository(RemoteFavoritesService *service);

}

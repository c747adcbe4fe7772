#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

namespace zel {

class ApiClient;

// A saved title of the service's watch list: "id", "title", "subtitle", optional
// "artwork_url"; a "series" type is a series and any other a movie. Missing texts read
// as empty.
MediaItem watchlistItemFromJson(const QJsonObject &json);

// The watch list kept on the service ("/watchlist"); every call is authenticated.
// Failures arrive as ApiException or NetworkException, a malformed list as
// FormatException.
class RemoteWatchlistService {
public:
    // The client must outlive the service.
    explicit RemoteWatchlistService(ApiClient &client);

    // The first page of at most 100 titles, in the service's order.
    QCoro::Task<QList<MediaItem>> list();
    // POST "/watchlist" {"media_id", "type"}: a series is sent as "series", every other
    // kind as "movie".
    QCoro::Task<MediaItem> add(QString mediaId, MediaKind kind);
    // DELETE "/watchlist/{media id}"; the answer is not read.
    QCoro::Task<void> remove(QString mediaId);

private:
    ApiClient &m_client;
};

// The remote watch-list service, absent until initAppWatchlistRepository() installed one.
RemoteWatchlistService *appWatchlistRepository();
// Creates the service over appApiClient() unless one is installed already.
QCoro::Task<void> initAppWatchlistRepository();
// Tests install their own service; nullptr restores the installed one (or absence).
void setAppWatchlistRepository(RemoteWatchlistService *service);

}

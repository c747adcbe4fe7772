#pragma once

#include "Playlist.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

namespace zel {

class ApiClient;

// The service's playlists over the REST client; every call is authenticated. Failures
// arrive as ApiException or NetworkException (FormatException for a body that is not
// JSON).
class RemotePlaylistService {
public:
    // The client must outlive the service.
    explicit RemotePlaylistService(ApiClient &client);

    // GET "/playlists": the first page of at most 100, in the service's order.
    QCoro::Task<QList<Playlist>> list();
    // POST "/playlists" {"name"}: the created playlist.
    QCoro::Task<Playlist> create(QString name);
    // POST "/playlists/{id}/items" {"ref_id"}: the updated playlist.
    QCoro::Task<Playlist> addItem(QString playlistId, QString mediaId);
    // DELETE "/playlists/{id}/items/{media id}".
    QCoro::Task<void> removeItem(QString playlistId, QString mediaId);
    // POST "/playlists/{id}/rename" {"name"}: the updated playlist.
    QCoro::Task<Playlist> rename(QString playlistId, QString name);
    // DELETE "/playlists/{id}" ("delete" is taken by the language).
    QCoro::Task<void> deletePlaylist(QString playlistId);

private:
    ApiClient &m_client;
};

// A server playlist as a Playlist: missing texts and lists read as empty; an item that
// is not an object, lacks its "ref_id" or has a badly typed field is left out.
Playlist playlistFromServerJson(const QJsonObject &json);

// The remote playlist service, absent until initAppPlaylistRepository() installed one.
RemotePlaylistService *appPlaylistRepository();
// Creates the remote service over appApiClient() unless one is installed already.
QCoro::Task<void> initAppPlaylistRepository();
// Tests install their own service; nullptr restores the installed one (or absence).
void setAppPlaylistRepository(RemotePlaylistService *service);

}

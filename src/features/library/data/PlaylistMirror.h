#pragma once

#include "Playlist.h"

#include <QCoroTask>

namespace zel {

class PlaylistService;
class RemotePlaylistService;

// The server id of a local playlist, creating its server twin (named like the local
// playlist) the first time. Calls for the same active profile and playlist while a
// lookup runs share it, so two quick additions never create two twins. Failures reach
// every waiting caller; the next call tries again. The service must outlive the call.
QCoro::Task<QString> ensureRemotePlaylistId(RemotePlaylistService &remote, Playlist playlist);

// Copies an item just added to a local playlist onto its server twin. The local
// playlist is the truth: a failure on the server side is dropped.
QCoro::Task<void> mirrorAddedItem(RemotePlaylistService &remote, Playlist playlist, QString mediaId);

// The changes of the playlist options and the playlist page. A local playlist changes
// on this device first; a playlist known only to the service changes there. Without a
// remote service only local playlists change. Failures on the service are dropped.
//
// Removing an item from a local playlist also removes it from its server twin, which
// is created first when there is none yet.
QCoro::Task<void> removePlaylistItem(PlaylistService &playlists, RemotePlaylistService *remote, QString playlistId,
                                     QString mediaId);
// A local playlist's server twin keeps its old name.
QCoro::Task<void> renamePlaylist(PlaylistService &playlists, RemotePlaylistService *remote, QString playlistId,
                                 QString name);
// A local playlist's server twin and its map entry stay, so the twin never shows as a
// playlist of the service alone.
QCoro::Task<void> deletePlaylist(PlaylistService &playlists, RemotePlaylistService *remote, QString playlistId);

}

#pragma once

#include "Playlist.h"

#include <QCoroTask>
#include <QList>
#include <optional>

namespace zel {

class PlaylistService;
class RemotePlaylistService;

// The service's playlists that no local playlist of the active profile is mirrored
// to, in the service's order. Empty without a remote service or when listing fails.
QCoro::Task<QList<Playlist>> loadRemoteOnlyPlaylists(RemotePlaylistService *remote);
// The local playlists in creation order, then the service-only ones.
QCoro::Task<QList<Playlist>> loadMergedPlaylists(PlaylistService &playlists, RemotePlaylistService *remote);
// The local playlist with the id (no request), else the service's; nothing when
// neither has it or the service cannot be asked.
QCoro::Task<std::optional<Playlist>> resolveMergedPlaylist(PlaylistService &playlists, RemotePlaylistService *remote,
                                                           QString playlistId);

}

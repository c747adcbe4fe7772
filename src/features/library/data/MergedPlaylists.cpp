/*
 * Combines the playlists kept on the device with those of the remote service. A local playlist
 * that was mirrored exists on both sides, so the id map is used to leave its server copy out of
 * the merged list. An AppException while listing is logged and treated as no service playlists,
 * which keeps the local ones available when the service is out of reach.
 */
#include "MergedPlaylists.h"

#include "base/AppException.h"
#include "core/data/ActiveProfile.h"
#include "PlaylistService.h"
#include "RemotePlaylistIdMap.h"
#include "RemotePlaylistService.h"

#include <QLoggingCategory>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcMergedPlaylists, "zel.library.playlists")

// The service's playlists, or nothing when they cannot be listed.
QCoro::Task<std::optional<QList<Playlist>>> listedServerPlaylists(RemotePlaylistService &remote)
{
    try {
        auto listing = remote.list();
        co_return co_await std::move(listing);
    } catch (const AppException &failure) {
        qCDebug(lcMergedPlaylists) << "the service's playlists are out of reach:" << failure.text();
    }
    co_return std::nullopt;
}

}

QCoro::Task<QList<Playlist>> loadRemoteOnlyPlaylists(RemotePlaylistService *remote)
{
    if (!remote)
        co_return QList<Playlist>();
    // These are the server ids that stand for local playlists of the active profile. If "pl1" is
    // mapped to "s9", the service's "s9" is removed below, since "pl1" already represents it.
    const QSet<QString> mirrored = remotePlaylistIdMap().mappedRemoteIds(activeProfileId().value());
    auto listing = listedServerPlaylists(*remote);
    std::optional<QList<Playlist>> listed = co_await std::move(listing);
    if (!listed)
        co_return QList<Playlist>();
    listed->removeIf([&mirrored](const Playlist &playlist) { return mirrored.contains(playlist.id()); });
    co_return *listed;
}

QCoro::Task<QList<Playlist>> loadMergedPlaylists(PlaylistService &playlists, RemotePlaylistService *remote)
{
    // Local playlists come first, and a failed listing merely adds nothing to them.
    QList<Playlist> merged = playlists.playlists();
    auto remoteOnly = loadRemoteOnlyPlaylists(remote);
    merged += co_await std::move(remoteOnly);
    co_return merged;
}

QCoro::Task<std::optional<Playlist>> resolveMergedPlaylist(PlaylistService &playlists, RemotePlaylistService *remote,
                                                           QString playlistId)
{
    if (std::optional<Playlist> local = playlists.byId(playlistId))
        co_return local;
    if (!remote)
        co_return std::nullopt;
    // Searches the unfiltered listing, so a server id is found here even when it is mirrored by a
    // local playlist and thus absent from the merged list.
    auto listing = listedServerPlaylists(*remote);
    const std::optional<QList<Playlist>> listed = co_await std::move(listing);
    for (const Playlist &playlist : listed.value_or(QList<Playlist>())) {
        if (playlist.id() == playlistId)
            co_return playlist;
    }
    co_return std::nullopt;
}

}

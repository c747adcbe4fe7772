/*
 * Carries playlist edits over to the remote service. The first edit that needs a server copy of a
 * local playlist creates one and records its id in the id map; later edits reuse that id. Calls
 * that overlap share one lookup, so they do not create several copies. The local change never
 * depends on the service: an AppException from a mirroring request is swallowed.
 */
#include "PlaylistMirror.h"

#include "base/AppException.h"
#include "base/ProcessServices.h"
#include "core/data/ActiveProfile.h"
#include "core/utils/SharedResult.h"
#include "PlaylistService.h"
#include "RemotePlaylistIdMap.h"
#include "RemotePlaylistService.h"

#include <QHash>

namespace zel {
namespace {

// The lookup in flight per profile and local playlist. Entries leave when their lookup
// ends, so nothing outlives a request.
QHash<QString, SharedResult<QString>> &pendingRemoteCreates()
{
    // Returns a reference to one shared table, so the entry inserted by one call is visible to the
    // others until its lookup ends.
    return ProcessServices::get([] { return std::make_unique<QHash<QString, SharedResult<QString>>>(); });
}

// Asks the id map first and contacts the service only when no server id is recorded for this
// profile and playlist.
QCoro::Task<QString> lookUpOrCreate(RemotePlaylistService *remote, QString profileId, Playlist playlist)
{
    if (auto known = remotePlaylistIdMap().get(profileId, playlist.id()))
        co_return *known;
    auto creation = remote->create(playlist.name());
    const Playlist created = co_await std::move(creation);
    // Recording an empty id would send later calls to "/playlists//items".
    if (created.id().isEmpty())
        throw FormatException(QStringLiteral("The created playlist came back without an id"));
    // Recorded under the profile id passed in, not the one active now, so a profile switch during
    // the request does not file the id under the wrong profile.
    remotePlaylistIdMap().set(profileId, playlist.id(), created.id());
    co_return created.id();
}

}

// Two quick additions to a new "pl1" show why the table exists: the first starts the creation, and
// the second finds the same key and waits for its result instead of creating a second server
// playlist.
QCoro::Task<QString> ensureRemotePlaylistId(RemotePlaylistService &remote, Playlist playlist)
{
    const QString profileId = activeProfileId().value();
    // The profile is part of the key so that equal playlist ids of two profiles do not share a
    // lookup.
    const QString key = profileId + QStringLiteral("::") + playlist.id();
    auto &pending = pendingRemoteCreates();
    if (const auto running = pending.constFind(key); running != pending.cend()) {
        // Copied out of the table because the entry may be removed while this call waits, which
        // would leave the iterator dangling.
        const SharedResult<QString> shared = *running;
        co_return co_await shared;
    }
    // The lambda copies the profile id and the playlist but holds the service by address, so the
    // service must outlive the lookup.
    RemotePlaylistService *service = &remote;
    const auto shared = SharedResult<QString>::launch(
        [service, profileId, playlist] { return lookUpOrCreate(service, profileId, playlist); });
    // An id that is already known finishes at once, leaving nothing for others to join, so only a
    // lookup still running gets an entry. It is inserted before the removal is registered.
    if (!shared.isFinished()) {
        pending.insert(key, shared);
        shared.whenFinished([key] { pendingRemoteCreates().remove(key); });
    }
    co_return co_await shared;
}

// The server id has to be awaited first, since the addition is addressed to the server's playlist
// and not to the local one.
QCoro::Task<void> mirrorAddedItem(RemotePlaylistService &remote, Playlist playlist, QString mediaId)
{
    try {
        auto twin = ensureRemotePlaylistId(remote, std::move(playlist));
        const QString serverId = co_await std::move(twin);
        auto addition = remote.addItem(serverId, mediaId);
        co_await std::move(addition);
    } catch (const AppException &) {
        // The local playlist holds the item either way; the server copy is not retried.
    }
}

QCoro::Task<void> removePlaylistItem(PlaylistService &playlists, RemotePlaylistService *remote, QString playlistId,
                                     QString mediaId)
{
    // The playlist is copied before the removal, because its presence also decides below which id
    // the service is given.
    const std::optional<Playlist> local = playlists.byId(playlistId);
    if (local)
        playlists.removeItem(playlistId, mediaId);
    if (!remote)
        co_return;
    try {
        // A playlist with no local counterpart is known by its server id already, so the id is
        // used unchanged; a local one is first translated to that of its server copy.
        QString serverId = playlistId;
        if (local) {
            auto twin = ensureRemotePlaylistId(*remote, *local);
            serverId = co_await std::move(twin);
        }
        auto removal = remote->removeItem(serverId, mediaId);
        co_await std::move(removal);
    } catch (const AppException &) {
        // The page already shows the item gone; the service is not asked again.
    }
}

QCoro::Task<void> renamePlaylist(PlaylistService &playlists, RemotePlaylistService *remote, QString playlistId,
                                 QString name)
{
    // A local playlist is renamed on the device and the call ends there; the service is asked only
    // for an id no local playlist has.
    if (playlists.byId(playlistId)) {
        playlists.rename(playlistId, name);
        co_return;
    }
    if (!remote)
        co_return;
    try {
        auto renaming = remote->rename(playlistId, name);
        co_await std::move(renaming);
    } catch (const AppException &) {
        // Dropped like every other mirror failure.
    }
}

QCoro::Task<void> deletePlaylist(PlaylistService &playlists, RemotePlaylistService *remote, QString playlistId)
{
    // Follows the same split as renamePlaylist: the local store is tried first, and only an id it
    // does not know goes to the service.
    if (playlists.byId(playlistId)) {
        playlists.deletePlaylist(playlistId);
        co_return;
    }
    if (!remote)
        co_return;
    try {
        auto deletion = remote->deletePlaylist(playlistId);
        co_await std::move(deletion);
    } catch (const AppException &) {
        // Dropped like every other mirror failure.
    }
}

}

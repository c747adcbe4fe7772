#pragma once

#include "Playlist.h"

#include <QCoroTask>

namespace zel {

class RemotePlaylistService;

// The server id of a local playlist, creating its server twin (named like the local
// playlist) the first time. Calls for the same active profile and playlist while a
// lookup runs share it, so two quick additions never create two twins. Failures reach
// every waiting caller; the next call tries again. The service must outlive the call.
QCoro::Task<QString> ensureRemotePlaylistId(RemotePlaylistService &remote, Playlist playlist);

// Copies an item just added to a local playlist onto its server twin. The local
// playlist is the truth: a failure on the server side is dropped.
QCoro::Task<void> mirrorAddedItem(RemotePlaylistService &remote, Playlist playlist, QString mediaId);

}

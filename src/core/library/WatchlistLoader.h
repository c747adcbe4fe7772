#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QList>

namespace zel {

// A profile's saved titles: the service's watch list when it is in use, else the
// device's list (the sample ids "sr2", "mv1", "pc1" for an empty one) resolved in the
// sample catalogue; ids it does not know are not shown and stay stored. Only API and
// network failures fall back to the device; a malformed answer reaches the caller.
QCoro::Task<QList<MediaItem>> loadWatchlist(QString profileId);

// Mirror one change of the device's watch list: true when the service accepted it, or
// when its watch list is not in use. Callers undo the local change on false. Never retry.
QCoro::Task<bool> syncWatchlistAddRemote(QString mediaId, MediaKind kind);
QCoro::Task<bool> syncWatchlistRemoveRemote(QString mediaId);

}

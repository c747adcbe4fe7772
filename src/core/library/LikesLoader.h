#pragma once

#include "LibraryEntry.h"
#include "RemoteFavoritesService.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

namespace zel {

// A profile's liked media ids, artist follows left out: the service's list when its
// library is in use (it replaces the device's list), else the device's list, or the
// sample ids for an empty one. Only API and network failures fall back to the device;
// a malformed answer reaches the caller.
QCoro::Task<QStringList> loadLikedMediaIds(QString profileId);
// The same as rows. Offline, each id shows the item it resolves to; an id that
// resolves to nothing is not listed (and stays stored).
QCoro::Task<QList<LibraryEntry>> loadLikedItems(QString profileId);

// Mirrors one like change to the service: true when it accepted it, or when the
// service's library is not in use. Callers change the device's list first and undo
// that change on false. Never retries.
QCoro::Task<bool> syncFavoriteToggleRemote(FavoriteMediaType type, QString refId, bool liked);

}

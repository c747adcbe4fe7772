#pragma once

#include "DownloadItem.h"

#include <QCoroTask>
#include <QList>
#include <functional>

namespace zel {

class DownloadStore;
class SettingsService;

// Picks finished downloads to remove so that an incoming one fits under the cap: the
// longest-ago watched first, then unwatched ones in store order. A download found again
// after its record was lost takes room but is never picked: the user did not choose it
// again, and only the user removes it.
struct StorageCapEvictor {
    static QList<DownloadItem> selectForEviction(const QList<DownloadItem> &items, qint64 incomingBytes, qint64 capBytes);
};

// Finished downloads watched more than the given days ago; -1 days selects nothing.
struct AutoDeleteSweeper {
    static QStringList expiredIds(const QList<DownloadItem> &items, int days, const QDateTime &now);
};

// Deletes every expired download through the store, one after the other.
QCoro::Task<void> runAutoDeleteSweep(DownloadStore &store, const SettingsService &settings, QDateTime now);

}

#pragma once

#include "DownloadStoreAccess.h"

#include <QCoroTask>
#include <QList>

namespace zel {

class DownloadEngine;

// Puts a finished file into its category folder of the shared downloads location.
class DownloadCategoryMover {
public:
    DownloadCategoryMover(DownloadStoreAccess access, DownloadEngine &engine);

    // A failed move (or a file already moved) leaves the item's path as it is.
    QCoro::Task<void> moveIfNeeded(DownloadItem item);

private:
    DownloadStoreAccess m_access;
    DownloadEngine &m_engine;
};

// Moves, one after the other, the files an earlier version left in the transfer directory.
struct FlatDirectoryMigration {
    static QCoro::Task<void> run(DownloadCategoryMover &mover, QList<DownloadItem> items);
};

}

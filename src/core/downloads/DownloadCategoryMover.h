#pragma once

#include "DownloadStoreAccess.h"

#include <QCoroTask>
#include <QList>
#include <memory>

namespace zel {

class DownloadEngine;

// Puts a finished file into its category folder of the shared downloads location.
class DownloadCategoryMover {
public:
    DownloadCategoryMover(DownloadStoreAccess access, DownloadEngine &engine);

    // A failed move (or a file already moved) leaves the item's path as it is.
    QCoro::Task<void> moveIfNeeded(DownloadItem item);
    // Expires when the mover goes: a move that ends later touches nothing.
    std::weak_ptr<bool> liveness() const { return m_alive; }

private:
    DownloadStoreAccess m_access;
    DownloadEngine &m_engine;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Moves, one after the other, the files an earlier version left in the transfer directory.
struct FlatDirectoryMigration {
    static QCoro::Task<void> run(DownloadCategoryMover &mover, QList<DownloadItem> items);
};

}

/*
 * Has the engine move files to their category folders and writes each new path back to the store,
 * for one item or for a list in sequence. Both coroutines hold a weak token of the mover and stop
 * once it has expired.
 */
#include "DownloadCategoryMover.h"

#include "base/AppException.h"
#include "DownloadEngine.h"
#include "DownloadFiles.h"

namespace zel {

DownloadCategoryMover::DownloadCategoryMover(DownloadStoreAccess access, DownloadEngine &engine)
    : m_access(std::move(access)), m_engine(engine)
{
}

QCoro::Task<void> DownloadCategoryMover::moveIfNeeded(DownloadItem item)
{
    QString folder;
    try {
        folder = sharedStorageSubdirectoryFor(item);
    } catch (const AppException &) {
        co_return; // an artist never downloads; nothing to sort
    }
    const std::weak_ptr<bool> alive = m_alive;
    auto moving = m_engine.moveToSharedStorage(item.id, folder);
    const auto moved = co_await std::move(moving);
    // The token is a local copy, so it can be tested even when the mover itself is gone.
    if (!moved || alive.expired())
        co_return;
    // Looked up again because the item may have changed or vanished during the move; only its path
    // is replaced.
    if (auto current = m_access.lookup(item.id)) {
        current->filePath = *moved;
        m_access.put(*current);
        m_access.publish();
    }
}

QCoro::Task<void> FlatDirectoryMigration::run(DownloadCategoryMover &mover, QList<DownloadItem> items)
{
    const std::weak_ptr<bool> alive = mover.liveness();
    for (const DownloadItem &item : items) {
        if (alive.expired())
            co_return;
        if (item.filePath && item.filePath->contains(QLatin1String("/zel_downloads/"))) {
            auto moving = mover.moveIfNeeded(item);
            co_await std::move(moving);
        }
    }
}

}

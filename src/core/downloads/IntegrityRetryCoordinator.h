#pragma once

#include "DownloadStoreAccess.h"

#include <QCoroTask>
#include <QSet>
#include <functional>
#include <memory>

namespace zel {

class DownloadEngine;

enum class IntegrityResult { ok, sizeMismatch, checksumMismatch };

// Checks a finished file against what its item promises (the SHA-256 it carries, the
// size the manifest announced) and hands a bad download over once more.
class IntegrityRetryCoordinator {
public:
    using Resubmit = std::function<void(const QString &id)>;

    IntegrityRetryCoordinator(DownloadStoreAccess access, DownloadEngine &engine, Resubmit resubmit);

    // For an item that carries a checksum and is not done yet: hashes its file off the UI
    // thread and only on a match marks it done. ok too for an item without a checksum;
    // checksumMismatch as well when the item went away or changed state meanwhile.
    QCoro::Task<IntegrityResult> verifyChecksum(QString id);
    IntegrityResult verify(const QString &id);
    void reset(const QString &id);

private:
    void fail(DownloadItem item, const QString &error);

    DownloadStoreAccess m_access;
    DownloadEngine &m_engine;
    Resubmit m_resubmit;
    QSet<QString> m_attempted;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}

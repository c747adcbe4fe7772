#include "IntegrityRetryCoordinator.h"

#include "DownloadEngine.h"

namespace zel {

IntegrityRetryCoordinator::IntegrityRetryCoordinator(DownloadStoreAccess access, DownloadEngine &engine, Resubmit resubmit)
    : m_access(std::move(access)), m_engine(engine), m_resubmit(std::move(resubmit))
{
}

IntegrityResult IntegrityRetryCoordinator::verify(const QString &id)
{
    auto item = m_access.lookup(id);
    if (!item)
        return IntegrityResult::ok;
    const qint64 size = m_engine.statFile(id).value_or(item->receivedBytes);
    if (item->expectedBytes <= 0 || item->expectedBytes == size) {
        if (size > 0 && item->totalBytes <= 0) {
            item->receivedBytes = item->totalBytes = size;
            m_access.put(*item);
            m_access.publish();
        }
        return IntegrityResult::ok;
    }
    item->status = DownloadItemStatus::integrityFailed;
    item->error = QStringLiteral("integrity check failed: size mismatch");
    m_access.put(*item);
    m_access.publish();
    if (!m_attempted.contains(id)) {
        m_attempted.insert(id);
        m_resubmit(id);
    }
    return IntegrityResult::sizeMismatch;
}

void IntegrityRetryCoordinator::reset(const QString &id)
{
    m_attempted.remove(id);
}

}

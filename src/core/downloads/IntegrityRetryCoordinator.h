#pragma once

#include "DownloadStoreAccess.h"

#include <QSet>
#include <functional>

namespace zel {

class DownloadEngine;

enum class IntegrityResult { ok, sizeMismatch };

// Compares a finished file's length with the size the manifest announced and hands a
// bad download over once more.
class IntegrityRetryCoordinator {
public:
    using Resubmit = std::function<void(const QString &id)>;

    IntegrityRetryCoordinator(DownloadStoreAccess access, DownloadEngine &engine, Resubmit resubmit);

    IntegrityResult verify(const QString &id);
    void reset(const QString &id);

private:
    DownloadStoreAccess m_access;
    DownloadEngine &m_engine;
    Resubmit m_resubmit;
    QSet<QString> m_attempted;
};

}

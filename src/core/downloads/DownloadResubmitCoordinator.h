#pragma once

#include "DownloadEngineTypes.h"
#include "DownloadStoreAccess.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <memory>

namespace zel {

class DownloadEngine;
class UrlProvider;

// Remembers each download's last request, hands it over again, and gets a fresh
// address once after the server refused the old one.
class DownloadResubmitCoordinator {
public:
    DownloadResubmitCoordinator(DownloadStoreAccess access, DownloadEngine &engine, UrlProvider *urls);

    void remember(const QString &id, const EngineDownloadRequest &request);
    void forgetRequest(const QString &id);
    bool hasRequest(const QString &id) const;
    void resetAuthBudget(const QString &id);
    // Without a remembered request (a download restored after a restart) the request is
    // rebuilt with a fresh address.
    void resubmit(const QString &id);
    // Takes the failure when the id still has its one refresh: answers true and gets a
    // new address in the background.
    bool tryRefreshOnAuthError(const QString &id, const DownloadItem &item);
    QCoro::Task<void> rebuildRequestAndResubmit(QString id);

private:
    QCoro::Task<void> refresh(QString id, DownloadItem item);
    void markFailed(const QString &id);

    DownloadStoreAccess m_access;
    DownloadEngine &m_engine;
    UrlProvider *m_urls = nullptr;
    QHash<QString, EngineDownloadRequest> m_requests;
    QSet<QString> m_refreshed;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}

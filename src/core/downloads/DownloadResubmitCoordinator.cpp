/*
 * Keeps the last engine request per download id and sends it again on demand. resubmit() is the
 * common way out: it uses the remembered request, or has rebuildRequestAndResubmit() make one,
 * which then returns to resubmit(). An authorization failure goes through tryRefreshOnAuthError(),
 * which allows one new address until resetAuthBudget() is called. The coroutines hold a weak
 * reference to m_alive and check it after each wait, before they touch a member.
 */
#include "DownloadResubmitCoordinator.h"

#include "base/AppException.h"
#include "base/WebUrl.h"
#include "DownloadEngine.h"
#include "DownloadFiles.h"
#include "UrlProvider.h"

#include <QDebug>

namespace zel {

DownloadResubmitCoordinator::DownloadResubmitCoordinator(DownloadStoreAccess access, DownloadEngine &engine,
                                                         UrlProvider *urls)
    : m_access(std::move(access)), m_engine(engine), m_urls(urls)
{
}

void DownloadResubmitCoordinator::remember(const QString &id, const EngineDownloadRequest &request)
{
    m_requests.insert(id, request);
}

void DownloadResubmitCoordinator::forgetRequest(const QString &id)
{
    m_requests.remove(id);
}

bool DownloadResubmitCoordinator::hasRequest(const QString &id) const
{
    return m_requests.contains(id);
}

void DownloadResubmitCoordinator::resetAuthBudget(const QString &id)
{
    m_refreshed.remove(id);
}

void DownloadResubmitCoordinator::markFailed(const QString &id)
{
    if (auto item = m_access.lookup(id)) {
        item->status = DownloadItemStatus::failed;
        m_access.put(*item);
        m_access.publish();
    }
}

void DownloadResubmitCoordinator::resubmit(const QString &id)
{
    const auto found = m_requests.find(id);
    if (found == m_requests.end()) {
        // An id that is no longer in the store is dropped here without a rebuild.
        if (m_access.lookup(id))
            rebuildRequestAndResubmit(id);
        return;
    }
    if (auto item = m_access.lookup(id)) {
        item->status = DownloadItemStatus::queued;
        m_access.put(*item);
        m_access.publish();
        // The priority may have been changed since the request was remembered, so the stored
        // item's value wins.
        found->priority = item->priority;
    }
    // A refusal by the engine marks the item failed at once; no retry is scheduled from here.
    if (!m_engine.enqueue(*found))
        markFailed(id);
}

bool DownloadResubmitCoordinator::tryRefreshOnAuthError(const QString &id, const DownloadItem &item)
{
    if (!m_urls || m_refreshed.contains(id))
        return false;
    // Spent before the lookup starts, so a second refusal of the same id answers false and is left
    // to the caller.
    m_refreshed.insert(id);
    DownloadItem queued = item;
    queued.status = DownloadItemStatus::queued;
    m_access.put(queued);
    m_access.publish();
    if (m_requests.contains(id))
        refresh(id, item);
    else
        rebuildRequestAndResubmit(id); // restored after a restart: nothing to refresh from
    return true;
}

QCoro::Task<void> DownloadResubmitCoordinator::refresh(QString id, DownloadItem item)
{
    // Taken before the wait, because afterwards the coordinator itself may be gone and m_alive
    // unreadable.
    const std::weak_ptr<bool> alive = m_alive;
    try {
        auto lookup = m_urls->onAuthError(item.mediaId, item.quality);
        const QString url = co_await std::move(lookup);
        if (alive.expired())
            co_return;
        // Thrown into the catch below, so an unacceptable address ends like a failed lookup, with
        // the item marked failed.
        if (!isSecureWebUrl(QUrl(url)))
            throw AppException(QStringLiteral("refreshed address is not a secure web address"));
        // Both are looked up again: the download or its request may have been removed during the
        // wait.
        auto current = m_access.lookup(id);
        const auto found = m_requests.find(id);
        if (!current || found == m_requests.end())
            co_return;
        found->url = url;
        found->priority = current->priority;
        resubmit(id);
    } catch (const std::exception &error) {
        qDebug().noquote() << "download address refresh failed:" << error.what();
        if (!alive.expired())
            markFailed(id);
    }
}

QCoro::Task<void> DownloadResubmitCoordinator::rebuildRequestAndResubmit(QString id)
{
    const std::weak_ptr<bool> alive = m_alive;
    const auto item = m_access.lookup(id);
    if (!item || !m_urls)
        co_return;
    try {
        auto lookup = m_urls->forEnqueue(item->mediaId, item->quality);
        const QString url = co_await std::move(lookup);
        if (alive.expired())
            co_return;
        if (!isSecureWebUrl(QUrl(url)))
            throw AppException(QStringLiteral("download address is not a secure web address"));
        // Read again after the wait, so that a priority changed meanwhile goes into the request.
        const auto current = m_access.lookup(id).value_or(*item);
        EngineDownloadRequest request;
        request.id = id;
        request.url = url;
        request.filename = downloadFilename(id, url);
        request.metaData = current.metaDataText();
        request.requiresWiFi = current.requiresWiFi;
        request.priority = current.priority;
        // Must come before resubmit(), which would otherwise find no request and start another
        // rebuild.
        m_requests.insert(id, request);
        resubmit(id);
    } catch (const std::exception &error) {
        qDebug().noquote() << "download request rebuild failed:" << error.what();
        if (!alive.expired())
            markFailed(id);
    }
}

}

/*
 * Derives download events from successive snapshots of the download list. The constructor records
 * the items already there without logging them; start() subscribes, and onItems then compares each
 * list with m_lastSeen, logging what changed and afterwards what disappeared. m_seenOrder holds
 * the same ids in the order they were first seen. Both must be updated together, or removals would
 * be missed.
 */
#include "DownloadAnalyticsReporter.h"

#include "AnalyticsService.h"

#include <QSet>

namespace zel {
namespace {

bool endsInTransferFailure(DownloadItemStatus status)
{
    return status == DownloadItemStatus::failed || status == DownloadItemStatus::integrityFailed;
}

}

DownloadAnalyticsReporter::DownloadAnalyticsReporter(const QList<DownloadItem> &currentItems, ItemStream stream,
                                                     FailureCode failureCode, ServiceGetter service, QObject *parent)
    : QObject(parent), m_stream(std::move(stream)), m_failureCode(std::move(failureCode)), m_service(std::move(service))
{
    for (const DownloadItem &item : currentItems) {
        // An id listed twice enters the order once, while the later item decides the stored
        // status.
        if (!m_lastSeen.contains(item.id))
            m_seenOrder << item.id;
        // Not fresh, so a download that was already resolving at start-up is not taken for a new
        // one.
        m_lastSeen.insert(item.id, Seen{false, item.status, mediaKindName(item.kind)});
    }
}

void DownloadAnalyticsReporter::start()
{
    // A second call does nothing, as a second subscription would make onItems run twice for each
    // list.
    if (m_started || !m_stream)
        return;
    m_started = true;
    m_stream(this, [this](const QList<DownloadItem> &items) { onItems(items); });
}

void DownloadAnalyticsReporter::log(DownloadAnalyticsAction action, const QString &contentType,
                                    const std::optional<QString> &code) const
{
    if (AnalyticsService *service = m_service ? m_service() : nullptr)
        service->logDownload(action, contentType, code);
}

void DownloadAnalyticsReporter::onItems(const QList<DownloadItem> &items)
{
    QSet<QString> present;
    for (const DownloadItem &item : items) {
        present.insert(item.id);
        const auto known = m_lastSeen.constFind(item.id);
        // Copied, because the insert below overwrites the stored entry.
        const std::optional<Seen> previous = known == m_lastSeen.constEnd() ? std::nullopt : std::optional(*known);
        const bool resolving = item.status == DownloadItemStatus::resolving;
        // Fresh means still in the first resolving phase. An unseen item that resolves is stored
        // as fresh without an event; when it turns to queued, "download_start" is logged and the
        // mark is gone. A known item that resolves again does not become fresh.
        const Seen now{resolving && (!previous || previous->fresh), item.status, mediaKindName(item.kind)};
        if (!previous)
            m_seenOrder << item.id;
        m_lastSeen.insert(item.id, now);

        // Updates that leave the status as it was, such as progress, log nothing.
        if ((previous && previous->status == item.status) || resolving)
            continue;
        const QString &contentType = now.contentType;
        const auto failure = [&] { log(DownloadAnalyticsAction::fail, contentType, m_failureCode(item)); };
        if (!previous || previous->fresh) {
            // A new download, or one leaving its first resolving phase.
            const bool leftResolving = previous && previous->fresh;
            // For a new or fresh item the start has not been logged yet, so a quick finish or
            // failure logs it first. An item first seen as done logs nothing.
            if (item.status == DownloadItemStatus::queued || item.status == DownloadItemStatus::downloading) {
                log(DownloadAnalyticsAction::start, contentType);
            } else if (item.status == DownloadItemStatus::done && leftResolving) {
                log(DownloadAnalyticsAction::start, contentType);
                log(DownloadAnalyticsAction::complete, contentType);
            } else if (endsInTransferFailure(item.status)
                       && (leftResolving || item.error == QStringLiteral("no download url"))) {
                log(DownloadAnalyticsAction::start, contentType);
                failure();
            }
        } else if (item.status == DownloadItemStatus::done) {
            log(DownloadAnalyticsAction::complete, contentType);
        } else if (endsInTransferFailure(item.status) && !endsInTransferFailure(previous->status)) {
            // Moving between failed and integrityFailed is still the same failure and is not
            // logged again.
            failure();
        }
    }

    QStringList kept;
    // Walks the ids in the order first seen, since a QHash would give the removals in no fixed
    // order.
    for (const QString &id : std::as_const(m_seenOrder)) {
        if (present.contains(id)) {
            kept << id;
            continue;
        }
        // Forgets the entry, so an id that comes back later counts as new.
        const Seen gone = m_lastSeen.take(id);
        // An item that vanishes while resolving logs no removal; for a fresh one no start was
        // logged either.
        if (gone.status != DownloadItemStatus::resolving)
            log(DownloadAnalyticsAction::remove, gone.contentType);
    }
    m_seenOrder = kept;
}

}

#pragma once

#include "DownloadEngineTypes.h"
#include "DownloadItem.h"
#include "SubtitleChildren.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class DownloadCategoryMover;
class DownloadEngine;
class DownloadResubmitCoordinator;
class DownloadRetryScheduler;
class IntegrityRetryCoordinator;
class UrlProvider;

// The one download manager of the process: every download in memory, in insertion
// order, published as a whole list after each change but transfer progress, which is
// published for its one download; drives the engine and owns the coordinators of
// retries, address refresh, size checks, category folders, storage cap and subtitle
// files. Nothing is sent to the service when downloads come or go.
class DownloadStore final : public QObject {
    Q_OBJECT
public:
    using CapProvider = std::function<qint64()>;

    DownloadStore(DownloadEngine &engine, UrlProvider *urls, CapProvider storageCapBytes, QObject *parent = nullptr);
    ~DownloadStore() override;

    // Shares the store's list: a copy costs nothing until one side changes.
    QList<DownloadItem> items() const { return m_list; }
    // Whether the list kept on disk has been read into items() (the boot's restore);
    // until then they hold only what this run added.
    bool isRestored() const { return m_restored; }
    std::optional<DownloadItem> item(const QString &id) const;
    DownloadEngine &engine() const { return m_engine; }

    // Shows a placeholder while the address is looked up; false for a download that is
    // already queued, running, paused or done.
    bool markResolving(const DownloadItem &item);
    bool isResolving(const QString &id) const;
    // Takes back a placeholder whose address was not found, bringing back what it replaced.
    void dropPlaceholder(const QString &id);
    // Answers whether the download was handed to the engine.
    QCoro::Task<bool> enqueue(DownloadItem item, QString url, bool requiresWiFi, QList<SubtitleTrack> subtitles = {});
    // Throws std::invalid_argument "missing URL for batch item" before any change when an
    // item has no entry in urls.
    QCoro::Task<void> enqueueBatch(QList<DownloadItem> items, QHash<QString, QString> urls, bool requiresWiFi,
                                   QHash<QString, QList<SubtitleTrack>> subtitles = {},
                                   std::optional<QString> batchKey = std::nullopt);
    bool pause(const QString &id);
    bool resume(const QString &id);
    void retry(const QString &id);
    void reorder(const QString &id, int priority);
    // "delete": cancels, removes the file and forgets the download.
    QCoro::Task<void> remove(QString id);
    void markWatched(const QString &id, const QDateTime &at);
    void restore();
    // Makes room under the storage cap by removing finished downloads.
    QCoro::Task<void> evictForIncomingBytes(qint64 bytes);
    // The boot sequence: notices, restore, engine boot with the concurrency limit, the
    // flat-directory migration, rehydration. A failure leaves one debug line.
    QCoro::Task<void> boot(QString completedTitle, QString failedTitle, int maxConcurrent);

signals:
    void itemsChanged(const QList<zel::DownloadItem> &items);
    // Only the byte counts of this download moved; its place and state are as last published.
    void itemProgressed(const zel::DownloadItem &item);
    // The list kept on disk is in items() now (isRestored()); itemsChanged came first.
    void restored();

private:
    void put(const DownloadItem &item);
    void publish();
    // While the boot restores the list and announces every finished file again, the
    // changes go out as one list at the end instead of one list per download.
    void holdPublishing() { ++m_publishHeld; }
    void releasePublishing();
    // The list on disk has been read (or could not be): told once.
    void markRestored();
    bool handOver(DownloadItem item, const QString &url, bool requiresWiFi, const std::optional<QString> &batchKey);
    void failNoUrl(DownloadItem item);
    void onStatus(const EngineStatusEvent &event);
    void onProgress(const EngineProgressEvent &event);
    QCoro::Task<void> completionChain(QString id);
    void forget(const DownloadItem &item);

    DownloadEngine &m_engine;
    UrlProvider *m_urls = nullptr;
    CapProvider m_cap;
    QList<DownloadItem> m_list;
    QHash<QString, qsizetype> m_positions; // id -> index in m_list
    QHash<QString, std::optional<DownloadItem>> m_replacedByPlaceholder;
    QSet<QString> m_requeue;
    std::unique_ptr<DownloadRetryScheduler> m_retries;
    std::unique_ptr<DownloadResubmitCoordinator> m_resubmit;
    std::unique_ptr<IntegrityRetryCoordinator> m_integrity;
    std::unique_ptr<DownloadCategoryMover> m_mover;
    std::unique_ptr<SubtitleChildCoordinator> m_subtitles;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<int> m_bootedConcurrency; // once booted
    int m_publishHeld = 0;
    bool m_publishPending = false;
    bool m_restored = false;
};

// The process store over the live engine, created on first use; tests install theirs.
DownloadStore &downloadStore();
void setDownloadStore(DownloadStore *store);
// The process store when it exists already (start-up boots it), else nothing: for a
// look that must not build it.
DownloadStore *existingDownloadStore();

}

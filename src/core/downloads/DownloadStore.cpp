/*
 * Holds the list of downloads and keeps it in step with the transfer engine. A new download makes
 * room under the storage cap, is stored as queued, and its request goes to the engine; the
 * engine's events then come back through onStatus() and onProgress(). Retries, address refreshes,
 * integrity checks, file moves and subtitles are left to helpers that reach the list through
 * callbacks. put() and forget() change the list silently, so a publish() must follow for listeners
 * to learn of it. Coroutines check a weak copy of m_alive after waiting, before using the store
 * again.
 */
#include "DownloadStore.h"

#include "BackgroundTransferEngine.h"
#include "DownloadCategoryMover.h"
#include "DownloadEngine.h"
#include "DownloadFiles.h"
#include "DownloadNotifier.h"
#include "DownloadResubmitCoordinator.h"
#include "DownloadRetryScheduler.h"
#include "IntegrityRetryCoordinator.h"
#include "StorageEviction.h"
#include "UrlProvider.h"
#include "base/ProcessServices.h"
#include "core/settings/SettingsService.h"
#include "platform/transfer/FileDownloader.h"

#include <QDebug>
#include <QScopeGuard>
#include <stdexcept>

namespace zel {

namespace {

// Set by setDownloadStore() and not owned; while it is set it takes precedence over the built
// store below.
DownloadStore *g_downloadStore = nullptr;
DownloadStore *g_builtDownloadStore = nullptr;

qint64 incomingDownloadBytes(const DownloadItem &item)
{
    // The total is preferred once known; with a total of 0 and 500 expected bytes the answer is
    // 500.
    return item.totalBytes > 0 ? item.totalBytes : item.expectedBytes;
}

DownloadItemStatus downloadStatusFor(EngineTaskStatus status)
{
    switch (status) {
    case EngineTaskStatus::enqueued: return DownloadItemStatus::queued;
    case EngineTaskStatus::running: return DownloadItemStatus::downloading;
    case EngineTaskStatus::complete: return DownloadItemStatus::done;
    case EngineTaskStatus::failed:
    // Shown as failed too, but onStatus() schedules retries for the engine's failed state alone,
    // so a transfer that was not found gets none.
    case EngineTaskStatus::notFound: return DownloadItemStatus::failed;
    case EngineTaskStatus::canceled: return DownloadItemStatus::canceled;
    case EngineTaskStatus::paused: return DownloadItemStatus::paused;
    }
    // A new engine state needs its own case above, as reaching this point is undefined behaviour.
    Q_UNREACHABLE();
}

}

DownloadStore::DownloadStore(DownloadEngine &engine, UrlProvider *urls, CapProvider storageCapBytes, QObject *parent)
    : QObject(parent), m_engine(engine), m_urls(urls), m_cap(std::move(storageCapBytes))
{
    // The helpers get copies from the lookup, so a change they make counts only after they put the
    // item back.
    const DownloadStoreAccess access{[this](const QString &id) { return item(id); },
                                     [this](const DownloadItem &item) { put(item); }, [this] { publish(); }};
    m_resubmit = std::make_unique<DownloadResubmitCoordinator>(access, engine, urls);
    m_retries = std::make_unique<DownloadRetryScheduler>(access, [this](const QString &id) { m_resubmit->resubmit(id); });
    m_integrity = std::make_unique<IntegrityRetryCoordinator>(access, engine,
                                                              [this](const QString &id) { m_resubmit->resubmit(id); });
    m_mover = std::make_unique<DownloadCategoryMover>(access, engine);
    m_subtitles = std::make_unique<SubtitleChildCoordinator>(access, engine);
    connect(&engine, &DownloadEngine::statusEvent, this, &DownloadStore::onStatus);
    connect(&engine, &DownloadEngine::progressEvent, this, &DownloadStore::onProgress);
    // Records that were locked at start join the list as the boot would have put them.
    connect(&engine, &DownloadEngine::recordsOpenedLate, this, [this] {
        // If boot() has not got as far as setting the concurrency, only the records are added and
        // the engine start is left to it.
        restore();
        if (m_bootedConcurrency)
            m_engine.boot(*m_bootedConcurrency);
    });
}

DownloadStore::~DownloadStore() = default;

std::optional<DownloadItem> DownloadStore::item(const QString &id) const
{
    const auto found = m_positions.constFind(id);
    if (found == m_positions.constEnd())
        return std::nullopt;
    return m_list.at(*found);
}

// Replaces the entry in place or appends it. m_positions maps each id to its index in m_list, and
// the two must change together.
void DownloadStore::put(const DownloadItem &item)
{
    const auto found = m_positions.constFind(item.id);
    if (found != m_positions.constEnd()) {
        m_list[*found] = item;
        return;
    }
    // The size before the append is the index the new entry will get.
    m_positions.insert(item.id, m_list.size());
    m_list.append(item);
}

void DownloadStore::forget(const DownloadItem &item)
{
    const auto found = m_positions.constFind(item.id);
    if (found == m_positions.constEnd())
        return;
    // Copied out first, because erasing invalidates the iterator.
    const qsizetype at = *found;
    m_positions.erase(found);
    m_list.removeAt(at);
    // Entries behind the gap move up by one: with a, b, c, forgetting a puts b at 0 and c at 1.
    for (qsizetype i = at; i < m_list.size(); ++i)
        m_positions[m_list.at(i).id] = i;
}

void DownloadStore::publish()
{
    if (m_publishHeld > 0) {
        // Several calls during a hold leave just this flag, so they end in a single signal.
        m_publishPending = true;
        return;
    }
    emit itemsChanged(m_list);
}

void DownloadStore::releasePublishing()
{
    // Holds can nest: a release from 2 to 1 returns before the pending flag is touched, and the
    // last one clears it and publishes.
    if (--m_publishHeld > 0 || !std::exchange(m_publishPending, false))
        return;
    publish();
}

// Puts a placeholder into the list while the address is being looked up. It answers false for an
// id that is queued, running, paused or done, so that a live download is not overwritten.
bool DownloadStore::markResolving(const DownloadItem &item)
{
    const auto existing = this->item(item.id);
    if (existing && existing->status != DownloadItemStatus::failed && existing->status != DownloadItemStatus::canceled
        && existing->status != DownloadItemStatus::resolving) {
        return false;
    }
    // A repeated call keeps the first remembered entry; otherwise the placeholder itself would be
    // saved as what to restore.
    if (!existing || existing->status != DownloadItemStatus::resolving)
        m_replacedByPlaceholder.insert(item.id, existing);
    DownloadItem placeholder = item;
    placeholder.status = DownloadItemStatus::resolving;
    put(placeholder);
    publish();
    return true;
}

bool DownloadStore::isResolving(const QString &id) const
{
    const auto found = item(id);
    return found && found->status == DownloadItemStatus::resolving;
}

// Undoes markResolving(): the failed or canceled entry from before comes back, or the id leaves
// the list if there was none. Once the download has been handed over, the status has changed and
// nothing happens.
void DownloadStore::dropPlaceholder(const QString &id)
{
    if (!isResolving(id))
        return;
    const std::optional<DownloadItem> replaced = m_replacedByPlaceholder.take(id);
    if (replaced)
        put(*replaced);
    else
        forget(*item(id));
    publish();
}

void DownloadStore::failNoUrl(DownloadItem item)
{
    item.status = DownloadItemStatus::failed;
    item.error = QStringLiteral("no download url");
    put(item);
    publish();
}

// Stores the item as queued, clears what the helpers remember of earlier attempts and gives the
// request to the engine. Answers false when the address is blank or the engine refuses; both leave
// the item in the list as failed.
bool DownloadStore::handOver(DownloadItem item, const QString &url, bool requiresWiFi,
                             const std::optional<QString> &batchKey)
{
    // From here on the new entry stands, so the one it replaced must not be restored.
    m_replacedByPlaceholder.remove(item.id);
    if (url.trimmed().isEmpty()) {
        failNoUrl(std::move(item));
        return false;
    }
    item.status = DownloadItemStatus::queued;
    item.requiresWiFi = requiresWiFi;
    item.sourceHost = downloadUrlHost(url);
    put(item);
    m_integrity->reset(item.id);
    m_resubmit->resetAuthBudget(item.id);
    m_retries->reset(item.id);
    publish();
    // Read back because resetting the retries rewrote the entry after put(); the request is built
    // from what is really stored.
    const DownloadItem stored = *this->item(item.id);
    EngineDownloadRequest request;
    request.id = stored.id;
    request.url = url.trimmed();
    request.filename = downloadFilename(stored.id, request.url);
    request.metaData = stored.metaDataText();
    request.batchKey = batchKey;
    request.requiresWiFi = requiresWiFi;
    request.priority = stored.priority;
    // Remembered before the engine sees it, so that a failure can already be answered with a
    // resubmit.
    m_resubmit->remember(stored.id, request);
    if (!m_engine.enqueue(request)) {
        // Looked up again instead of reusing the copy, so changes made during the enqueue call are
        // kept.
        if (auto refused = this->item(stored.id)) {
            refused->status = DownloadItemStatus::failed;
            put(*refused);
            publish();
        }
        return false;
    }
    return true;
}

QCoro::Task<bool> DownloadStore::enqueue(DownloadItem item, QString url, bool requiresWiFi, QList<SubtitleTrack> subtitles)
{
    if (url.trimmed().isEmpty()) {
        failNoUrl(std::move(item));
        co_return false;
    }
    const std::weak_ptr<bool> alive = m_alive;
    // Room is made before the item is stored, and a blank address has returned by then, so it
    // cannot cost another download its file.
    auto eviction = evictForIncomingBytes(incomingDownloadBytes(item));
    co_await std::move(eviction);
    if (alive.expired())
        co_return false;
    const bool handed = handOver(item, url, requiresWiFi, std::nullopt);
    if (handed && !subtitles.isEmpty())
        m_subtitles->enqueueChildren(item, subtitles, std::nullopt, requiresWiFi);
    co_return handed;
}

QCoro::Task<void> DownloadStore::enqueueBatch(QList<DownloadItem> items, QHash<QString, QString> urls, bool requiresWiFi,
                                              QHash<QString, QList<SubtitleTrack>> subtitles,
                                              std::optional<QString> batchKey)
{
    for (const DownloadItem &item : std::as_const(items)) {
        // Checked for the whole batch before anything is stored. An id without an entry throws to
        // whoever awaits the task, while a blank address is accepted and fails only its own item.
        if (!urls.contains(item.id))
            throw std::invalid_argument("missing URL for batch item");
    }
    if (items.isEmpty())
        co_return;
    // Without a given key, the first item's series id groups the batch, else "batch-" followed by
    // its id.
    if (!batchKey)
        batchKey = items.first().seriesId.value_or(QStringLiteral("batch-") + items.first().id);
    qint64 incoming = 0;
    for (const DownloadItem &item : std::as_const(items)) {
        // Items with a blank address will not be fetched and so reserve no space.
        if (!urls.value(item.id).trimmed().isEmpty())
            incoming += incomingDownloadBytes(item);
    }
    const std::weak_ptr<bool> alive = m_alive;
    // One eviction for the sum: three items of 100 bytes ask for 300 at once, before the first is
    // handed over.
    auto eviction = evictForIncomingBytes(incoming);
    co_await std::move(eviction);
    if (alive.expired())
        co_return;
    for (const DownloadItem &item : std::as_const(items)) {
        const bool handed = handOver(item, urls.value(item.id), requiresWiFi, batchKey);
        const QList<SubtitleTrack> tracks = subtitles.value(item.id);
        if (handed && !tracks.isEmpty())
            m_subtitles->enqueueChildren(item, tracks, batchKey, requiresWiFi);
    }
}

// Applies an engine event to the list. Events that belong to subtitles, to a requeue or to a file
// already known are filtered out first; a failure then tries an address refresh before a delayed
// retry, and a completion starts the checks and the move.
void DownloadStore::onStatus(const EngineStatusEvent &event)
{
    if (m_subtitles->handleStatus(event.id, event.status, event.filePath))
        return;
    auto current = item(event.id);
    if (!current)
        return;
    // reorder() cancels a queued task only to submit it again; the mark is used up here, so a
    // later real cancel gets through.
    if (event.status == EngineTaskStatus::canceled && m_requeue.remove(event.id))
        return;
    // A finished file announced again where the list already has it (the boot's path
    // backfill of a restored download) changes nothing and has been checked and sorted.
    if (event.status == EngineTaskStatus::complete && current->status == DownloadItemStatus::done
        && (!event.filePath || event.filePath == current->filePath)) {
        return;
    }
    if (event.status == EngineTaskStatus::failed) {
        // A refresh has already set the item back to queued, so the failure must not reach the
        // code below or use up a retry.
        if (event.isAuthError && m_resubmit->tryRefreshOnAuthError(event.id, *current))
            return;
        m_retries->schedule(event.id, *current);
        // schedule() stored a new retry count and due time; going on with the old copy would
        // overwrite them.
        current = item(event.id);
        if (!current)
            return;
    }
    const bool complete = event.status == EngineTaskStatus::complete;
    // A new file whose item carries a checksum counts as done only once it matches.
    const bool awaitsChecksum = complete && current->checksum && current->status != DownloadItemStatus::done;
    current->status = awaitsChecksum ? DownloadItemStatus::downloading : downloadStatusFor(event.status);
    if (event.status == EngineTaskStatus::failed) {
        current->lastHttpStatus = event.httpStatus;
        if (event.error)
            current->error = event.error; // the failure reporter classifies by it
    }
    // The last progress report may lag behind: 950 of 1000 bytes becomes 1000.
    if (complete && current->totalBytes > 0)
        current->receivedBytes = current->totalBytes;
    // An event without a path leaves the known one in place.
    if (event.filePath)
        current->filePath = event.filePath;
    put(*current);
    publish();
    if (complete) {
        // A finished transfer gives the id its one address refresh back.
        m_resubmit->resetAuthBudget(event.id);
        completionChain(event.id);
    }
}

// Runs after a completed transfer: checksum, then the second integrity check, then the move to the
// right place. Any result but ok ends it, so an unverified file is not moved. onStatus() does not
// wait for it.
QCoro::Task<void> DownloadStore::completionChain(QString id)
{
    const std::weak_ptr<bool> alive = m_alive;
    auto checking = m_integrity->verifyChecksum(id);
    const IntegrityResult checked = co_await std::move(checking);
    // Expiry is tested first, as the helpers are gone together with the store.
    if (alive.expired() || checked != IntegrityResult::ok)
        co_return;
    if (m_integrity->verify(id) != IntegrityResult::ok)
        co_return;
    const auto current = item(id);
    // Fetched afresh, because the item may have been removed or restarted while the checksum was
    // computed.
    if (!current || current->status != DownloadItemStatus::done)
        co_return;
    auto moving = m_mover->moveIfNeeded(*current);
    co_await std::move(moving);
}

void DownloadStore::onProgress(const EngineProgressEvent &event)
{
    const auto found = m_positions.constFind(event.id);
    if (found == m_positions.constEnd())
        return;
    // In place: a transfer reports often, and nothing but its own entry changes.
    DownloadItem &current = m_list[*found];
    current.receivedBytes = event.receivedBytes;
    // A report without a size does not wipe out a total that is already known.
    if (event.totalBytes > 0)
        current.totalBytes = event.totalBytes;
    // A copy: a listener may change the store while it holds it.
    const DownloadItem progressed = current;
    emit itemProgressed(progressed);
}

bool DownloadStore::pause(const QString &id)
{
    // The entry is not changed here; the new state arrives through onStatus().
    return m_engine.pause(id);
}

bool DownloadStore::resume(const QString &id)
{
    return m_engine.resume(id);
}

void DownloadStore::retry(const QString &id)
{
    // A manual retry starts over: the integrity and refresh allowances are restored, and a waiting
    // automatic retry is dropped so that it does not submit the download a second time.
    m_integrity->reset(id);
    m_resubmit->resetAuthBudget(id);
    m_retries->reset(id);
    if (m_resubmit->hasRequest(id))
        m_resubmit->resubmit(id);
    else
        m_resubmit->rebuildRequestAndResubmit(id);
}

void DownloadStore::reorder(const QString &id, int priority)
{
    auto current = item(id);
    if (!current)
        return;
    current->priority = priority;
    put(*current);
    publish();
    m_engine.updateMetaData(id, current->metaDataText());
    // Only a queued task is replaced to apply the new priority; in other states the entry and the
    // engine's metadata are updated and the transfer is left alone.
    if (current->status == DownloadItemStatus::queued) {
        // Marked before the cancel, since its event may arrive during the call; if the engine had
        // nothing to cancel, the mark is withdrawn, or it would swallow a later cancel.
        m_requeue.insert(id);
        if (!m_engine.cancel(id))
            m_requeue.remove(id);
        m_resubmit->resubmit(id);
    }
}

QCoro::Task<void> DownloadStore::remove(QString id)
{
    // This copy keeps the path and the data for the subtitles available after the entry is
    // forgotten.
    const auto existing = item(id);
    m_engine.cancel(id);
    m_engine.deleteFile(id, existing ? existing->filePath : std::optional<QString>());
    if (existing) {
        m_subtitles->removeChildrenOf(*existing);
        forget(*existing);
    }
    m_resubmit->forgetRequest(id);
    // The entry is gone by now, so this just drops a waiting timer.
    m_retries->reset(id);
    m_requeue.remove(id);
    m_replacedByPlaceholder.remove(id);
    publish();
    co_return;
}

void DownloadStore::markWatched(const QString &id, const QDateTime &at)
{
    auto current = item(id);
    if (!current)
        return;
    current->watchedAt = at;
    put(*current);
    publish();
    m_engine.updateMetaData(id, current->metaDataText());
}

void DownloadStore::restore()
{
    const RestoredDownloads restored = m_engine.restoredItems();
    bool added = false;
    for (const DownloadItem &restoredItem : restored.items) {
        // Entries already in the list are newer than the engine's records, so a second restore
        // adds only what is missing.
        if (m_positions.contains(restoredItem.id))
            continue;
        put(restoredItem);
        added = true;
    }
    m_subtitles->registerRestored(restored.children);
    // On the first restore markRestored() publishes, so publishing here as well would send the
    // list twice.
    if (m_restored && added)
        publish();
    markRestored();
}

void DownloadStore::markRestored()
{
    // The flag is set in the same step as it is tested, so restored() is emitted once however
    // often this is called.
    if (std::exchange(m_restored, true))
        return;
    publish();
    emit restored();
}

QCoro::Task<void> DownloadStore::evictForIncomingBytes(qint64 bytes)
{
    const qint64 cap = m_cap ? m_cap() : 0;
    // A cap of zero or less, or no cap provider, means no limit.
    if (cap <= 0)
        co_return;
    const QList<DownloadItem> victims = StorageCapEvictor::selectForEviction(items(), bytes, cap);
    for (const DownloadItem &victim : victims) {
        // File and subtitles go before the entry; victims is a separate list, so forgetting
        // entries does not disturb the loop.
        m_engine.deleteFile(victim.id, victim.filePath);
        m_subtitles->removeChildrenOf(victim);
        forget(victim);
        m_resubmit->forgetRequest(victim.id);
    }
    if (!victims.isEmpty())
        publish();
}

// Brings the list up first, then starts the engine, moves files that are in the old layout and
// finally rehydrates. The steps depend on this order: the engine's events are ignored for ids that
// restore() has not put into the list.
QCoro::Task<void> DownloadStore::boot(QString completedTitle, QString failedTitle, int maxConcurrent)
{
    DownloadNotifier::configureLocalNotifications(m_engine, completedTitle, failedTitle);
    const std::weak_ptr<bool> alive = m_alive;
    try {
        restore();
        // Kept before the engine starts, so that records opened later can start it again with the
        // same limit.
        m_bootedConcurrency = maxConcurrent;
        {
            holdPublishing();
            // The guard also releases when the engine's boot throws; otherwise the list would stay
            // silent from then on.
            const auto release = qScopeGuard([this] { releasePublishing(); });
            m_engine.boot(maxConcurrent);
        }
        // The path backfill is done inside the engine's boot.
        auto migration = FlatDirectoryMigration::run(*m_mover, items());
        co_await std::move(migration);
        if (alive.expired())
            co_return;
        m_engine.rehydrate();
    } catch (const std::exception &error) {
        qDebug().noquote() << "downloadStore cold-start reconciliation failed:" << error.what();
        // A page waiting for the list shows what there is instead of loading for ever.
        markRestored();
    }
}

DownloadStore &downloadStore()
{
    if (g_downloadStore)
        return *g_downloadStore;
    // The engine is obtained first because the store keeps a reference to it.
    auto &engine = ProcessServices::get([] { return std::make_unique<BackgroundTransferEngine>(appFileDownloader()); });
    return ProcessServices::get([&engine] {
        auto store = std::make_unique<DownloadStore>(engine, &appDownloadUrlProvider(),
                                                     [] { return appSettings().storageCapBytes(); });
        // Lets existingDownloadStore() find the store without building it; the teardown hook
        // clears the pointer so that it does not dangle.
        g_builtDownloadStore = store.get();
        ProcessServices::onTearDown([] { g_builtDownloadStore = nullptr; });
        return store;
    });
}

// Answers null when no store has been set or built, so callers must check.
DownloadStore *existingDownloadStore() { return g_downloadStore ? g_downloadStore : g_builtDownloadStore; }

void setDownloadStore(DownloadStore *store)
{
    // Ownership stays with the caller, who must pass null before destroying the store; null makes
    // downloadStore() use the built one again.
    g_downloadStore = store;
}

}

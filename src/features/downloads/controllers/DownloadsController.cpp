/*
 * Feeds the downloads page from the download store. Grouping, totals and bulk actions start from
 * items(), the store's list cut to what the active profile may see, and are worked out on each
 * call; what is kept here is the filters and the watch progress. Signals from the store, the
 * network, the connectivity status and the profile are passed on as changed(), upon which a
 * listener asks again. Actions go on to the store, the bulk ones from a snapshot of the matching
 * downloads, and dispose() cuts the incoming signals before the page goes.
 */
#include "DownloadsController.h"

#include "DownloadProfileFilter.h"
#include "base/NetworkTypeSignal.h"
#include "core/data/ActiveProfile.h"
#include "core/downloads/DownloadStore.h"
#include "core/history/WatchHistoryStore.h"
#include "core/storage/KeyValueStore.h"
#include "core/sync/CachedOfflineItems.h"
#include "core/sync/ConnectivityStatus.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/DetailCacheScope.h"

#include <QSet>
#include <QTimer>
#include <algorithm>

namespace zel {
namespace {

// Moving a download up lowers its number, so 0 is the furthest forward it can be put from here.
constexpr int kDownloadPriorityMin = 0;
constexpr int kDownloadPriorityMax = 10;

// One after another, each delete settling its file before the next starts; the store
// outlives the page, so this may finish after the controller has gone.
QCoro::Task<void> removeDownloadsInTurn(DownloadStore &store, QStringList ids)
{
    // The list was taken by value, so it lives in the coroutine's frame and stays valid across the
    // waits below. If one removal throws, the loop ends there and the later ids are not removed.
    for (const QString &id : ids) {
        auto removing = store.remove(id);
        co_await std::move(removing);
    }
}

QList<WatchHistoryEntry> loadPreferencesHistory(const QString &profileId)
{
    return WatchHistoryStore(appPreferences()).loadAll(profileId);
}

}

DownloadsController::DownloadsController(QObject *parent)
    : DownloadsController(downloadStore(), networkTypeSignal(), loadPreferencesHistory, parent)
{
}

// The store and the network signal are held by reference and must outlive the controller. The
// loader is moved in and first called later, from the event loop.
DownloadsController::DownloadsController(DownloadStore &store, NetworkTypeSignal &network, HistoryLoader loadHistory,
                                         QObject *parent)
    : ChangeNotifier(parent), m_store(store), m_network(network), m_loadHistory(std::move(loadHistory))
{
    // Signal joined to signal: no copy of the list is kept here, so a listener reads the new state
    // through items().
    m_subscription = connect(&m_store, &DownloadStore::itemsChanged, this, &ChangeNotifier::changed);
    m_progressSubscription =
        connect(&m_store, &DownloadStore::itemProgressed, this, &DownloadsController::downloadProgressed);
    // A change of link decides again which queued downloads wait for Wi-Fi.
    connect(&m_network, &ChangeNotifier::changed, this, &ChangeNotifier::changed);
    // So does the service's reachability decide which unfinished ones wait for it.
    connect(&demoConnectivity(), &ChangeNotifier::changed, this, &ChangeNotifier::changed);
    // Another viewer sees another list: the adult's downloads leave with the adult.
    m_profileSubscription = connect(&activeProfileId(), &ChangeNotifier::changed, this, &ChangeNotifier::changed);
    // The zero timer waits for the event loop, so construction is not held up by reading the
    // history and the page can connect to changed() first. With this as its context, the call is
    // dropped if the controller is destroyed before then.
    QTimer::singleShot(0, this, &DownloadsController::loadWatchProgress);
}

DownloadsController::~DownloadsController() = default;

void DownloadsController::dispose()
{
    disconnect(m_subscription);
    disconnect(m_progressSubscription);
    disconnect(m_profileSubscription);
    // No handle was kept for these two connections, so they are cut by sender and receiver.
    disconnect(&m_network, nullptr, this, nullptr);
    disconnect(&demoConnectivity(), nullptr, this, nullptr);
}

// The filter is built anew on each call, so a switch of profile counts from the next call on. For
// a profile not known to be unrestricted this reads the cached titles again, so take the list once
// rather than calling this inside a loop.
QList<DownloadItem> DownloadsController::items() const
{
    QList<DownloadItem> all = m_store.items();
    const DownloadProfileFilter filter;
    // Until here the list shares the store's data; removeIf detaches this copy and leaves the
    // store's own list whole.
    if (!filter.allowsEverything())
        all.removeIf([&filter](const DownloadItem &item) { return !filter.allows(item); });
    return all;
}

bool DownloadsController::isLoading() const { return !m_store.isRestored(); }

void DownloadsController::loadWatchProgress()
{
    try {
        // Built aside and moved in when complete, so a history that fails halfway leaves the
        // former progress in place. If a title occurs twice, its later unfinished entry wins.
        // Completed entries are left out.
        QHash<QString, double> progress;
        for (const WatchHistoryEntry &entry : m_loadHistory(activeProfileId().value())) {
            if (!entry.completed)
                progress.insert(entry.mediaId, entry.pct());
        }
        m_watchProgress = std::move(progress);
        emit changed();
    } catch (const std::exception &) {
        // Progress bars are a nicety: without a readable history the tiles show none.
    }
}

bool DownloadsController::hasActiveFilters() const
{
    // A query of nothing but spaces is no filter, just as in passesFilters(); the two must agree,
    // or the page would count as filtered while everything matches.
    return m_statusFilter || m_kindFilter || !m_searchQuery.trimmed().isEmpty();
}

qint64 DownloadsController::totalBytes() const
{
    // Finished downloads count whatever the filters say: with one done at 300 bytes and one still
    // loading towards 500, the sum is 300, even while a filter hides the first.
    qint64 sum = 0;
    for (const DownloadItem &item : items()) {
        if (item.status == DownloadItemStatus::done)
            sum += item.totalBytes;
    }
    return sum;
}

// Tests the same condition as pauseAll(), so the answer is true just when that call would reach a
// download; change both together. canResumeAll() and resumeAll() are tied in the same way.
bool DownloadsController::canPauseAll() const
{
    const QList<DownloadItem> all = items();
    return std::any_of(all.cbegin(), all.cend(), [this](const DownloadItem &item) {
        return passesFilters(item)
            && (item.status == DownloadItemStatus::downloading || item.status == DownloadItemStatus::queued);
    });
}

bool DownloadsController::canResumeAll() const
{
    const QList<DownloadItem> all = items();
    return std::any_of(all.cbegin(), all.cend(), [this](const DownloadItem &item) {
        return passesFilters(item) && item.status == DownloadItemStatus::paused;
    });
}

// The filters add up: status, kind and text must all match. The text is trimmed and compared
// without regard to case, in the title or the subtitle, so " Star " finds "Starlight".
bool DownloadsController::passesFilters(const DownloadItem &item) const
{
    if (m_statusFilter && item.status != *m_statusFilter)
        return false;
    if (m_kindFilter && item.kind != *m_kindFilter)
        return false;
    const QString query = m_searchQuery.trimmed().toLower();
    if (query.isEmpty())
        return true;
    return item.title.toLower().contains(query) || item.subtitle.toLower().contains(query);
}

QList<DownloadItem> DownloadsController::standalone() const
{
    QList<DownloadItem> out;
    for (const DownloadItem &item : items()) {
        if (!item.seriesId && !item.albumId)
            out << item;
    }
    return out;
}

// An item with a series or album id is left to the groups, so it is not shown both alone and
// inside one.
QList<DownloadItem> DownloadsController::visibleStandalone() const
{
    QList<DownloadItem> out;
    for (const DownloadItem &item : items()) {
        if (!item.seriesId && !item.albumId && passesFilters(item))
            out << item;
    }
    return out;
}

// Groups by whichever optional id the member pointer names and skips items without one. The hash
// maps an id to its position in the list of groups, which holds because no group is removed before
// the loop has ended.
QList<DownloadGroup> DownloadsController::groupsBy(const std::optional<QString> DownloadItem::*key, bool filtered) const
{
    QList<DownloadGroup> groups;
    QHash<QString, qsizetype> index;
    for (const DownloadItem &item : items()) {
        const std::optional<QString> &value = item.*key;
        if (!value)
            continue;
        auto at = index.constFind(*value);
        if (at == index.cend()) {
            at = index.insert(*value, groups.size());
            groups.append(DownloadGroup{.key = *value, .items = {}});
        }
        // The group already exists before the filter is asked, so groups keep the order of the
        // store's list whatever matches. Given A1 (no match), B1 and A2 (both match), the result
        // is A with A2, then B with B1.
        if (!filtered || passesFilters(item))
            groups[*at].items.append(item);
    }
    if (filtered)
        groups.removeIf([](const DownloadGroup &group) { return group.items.isEmpty(); });
    return groups;
}

QList<AlbumDownloadGroup> DownloadsController::albumGroups() const { return groupsBy(&DownloadItem::albumId, false); }
QList<SeriesDownloadGroup> DownloadsController::seriesGroups() const { return groupsBy(&DownloadItem::seriesId, false); }
QList<AlbumDownloadGroup> DownloadsController::visibleAlbumGroups() const { return groupsBy(&DownloadItem::albumId, true); }
QList<SeriesDownloadGroup> DownloadsController::visibleSeriesGroups() const { return groupsBy(&DownloadItem::seriesId, true); }

std::optional<double> DownloadsController::watchProgressFor(const QString &mediaId) const
{
    const auto at = m_watchProgress.constFind(mediaId);
    if (at == m_watchProgress.cend())
        return std::nullopt;
    return *at;
}

bool DownloadsController::isWifiBlocked(const DownloadItem &item) const
{
    // Only a known "not on an unmetered link" holds a download back.
    return item.status == DownloadItemStatus::queued && item.requiresWiFi && m_network.onWifi() == false;
}

// Paused and finished downloads are not waiting for anything, so they answer false even when
// offline.
bool DownloadsController::waitsForNetwork(const DownloadItem &item) const
{
    return (item.status == DownloadItemStatus::queued || item.status == DownloadItemStatus::downloading)
           && !demoConnectivity().online();
}

QList<MediaItem> DownloadsController::offeredOffline(const QList<MediaItem> &kept) const
{
    // Asks the store rather than items(), so an unfinished download hidden from the profile holds
    // its title back too. One unfinished download is enough, even if another of the same title is
    // done.
    QSet<QString> unfinished;
    for (const DownloadItem &item : m_store.items()) {
        if (item.status != DownloadItemStatus::done)
            unfinished.insert(item.mediaId);
    }
    QList<MediaItem> offered = kept;
    offered.removeIf([&unfinished](const MediaItem &item) { return unfinished.contains(item.id()); });
    return offered;
}

std::optional<MediaItem> DownloadsController::resolveMediaItem(const QString &mediaId) const
{
    // A title known here but blocked ends the search with no answer. The cached titles below need
    // no such check, since availableOffline() has dropped the blocked ones.
    if (auto known = WatchHistoryStore(appPreferences()).resolveHistoryItem(mediaId))
        return appActiveProfileCache().isBlocked(*known) ? std::nullopt : known;
    for (const MediaItem &item : availableOffline()) {
        if (item.id() == mediaId)
            return item;
    }
    return std::nullopt;
}

QList<MediaItem> DownloadsController::availableOffline()
{
    QList<MediaItem> items = cachedOfflineItems(appCache(), detailCacheScope());
    const ActiveProfileMaturityCache &maturity = appActiveProfileCache();
    items.removeIf([&maturity](const MediaItem &item) { return maturity.isBlocked(item); });
    return items;
}

void DownloadsController::setStatusFilter(std::optional<DownloadItemStatus> status)
{
    // An unchanged value sends no changed(), which would make the page work out its layout again
    // for nothing. The other setters do the same.
    if (status == m_statusFilter)
        return;
    m_statusFilter = status;
    emit changed();
}

void DownloadsController::setKindFilter(std::optional<MediaKind> kind)
{
    if (kind == m_kindFilter)
        return;
    m_kindFilter = kind;
    emit changed();
}

void DownloadsController::setSearchQuery(const QString &query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    emit changed();
}

void DownloadsController::clearFilters()
{
    if (!hasActiveFilters())
        return;
    // Reset directly instead of through the setters, so listeners get one changed() and not up to
    // three.
    m_statusFilter.reset();
    m_kindFilter.reset();
    m_searchQuery.clear();
    emit changed();
}

void DownloadsController::pause(const QString &id) { m_store.pause(id); }
void DownloadsController::resume(const QString &id) { m_store.resume(id); }
void DownloadsController::retry(const QString &id) { m_store.retry(id); }
QCoro::Task<void> DownloadsController::remove(QString id) { return m_store.remove(std::move(id)); }
void DownloadsController::bump(const QString &id) { shiftPriority(id, -1); }
void DownloadsController::sendToBack(const QString &id) { shiftPriority(id, +1); }

void DownloadsController::shiftPriority(const QString &id, int delta)
{
    const std::optional<DownloadItem> found = m_store.item(id);
    if (!found)
        return;
    // At the ends the number stays put: moving up from 0 gives -1, clamped to 0, and moving back
    // from 10 gives 11, clamped to 10.
    m_store.reorder(id, std::clamp(found->priority + delta, kDownloadPriorityMin, kDownloadPriorityMax));
}

void DownloadsController::pauseAll()
{
    // The loop walks a list of its own, so what the store changes in answer to pause() does not
    // disturb it. Downloads the filters hide keep running.
    for (const DownloadItem &item : items()) {
        if (passesFilters(item)
            && (item.status == DownloadItemStatus::downloading || item.status == DownloadItemStatus::queued))
            m_store.pause(item.id);
    }
}

void DownloadsController::resumeAll()
{
    for (const DownloadItem &item : items()) {
        if (passesFilters(item) && item.status == DownloadItemStatus::paused)
            m_store.resume(item.id);
    }
}

QCoro::Task<void> DownloadsController::removeAll()
{
    // The ids are picked now, under the filters in force. The task then needs just them and the
    // store, so neither a later filter change nor the end of the controller affects it.
    return removeDownloadsInTurn(m_store, idsWhere([this](const DownloadItem &item) { return passesFilters(item); }));
}

QCoro::Task<void> DownloadsController::removeAllForAlbum(QString albumId)
{
    // The filters are not asked here, so the album's downloads they hide go too. An item without
    // an album holds no value and equals no id. Capturing by reference is fine because idsWhere()
    // has finished before the task begins.
    return removeDownloadsInTurn(m_store, idsWhere([&albumId](const DownloadItem &item) { return item.albumId == albumId; }));
}

QCoro::Task<void> DownloadsController::removeAllForSeries(QString seriesId)
{
    return removeDownloadsInTurn(m_store,
                                 idsWhere([&seriesId](const DownloadItem &item) { return item.seriesId == seriesId; }));
}

// Goes through items(), so a bulk delete leaves alone what the active profile may not see.
QStringList DownloadsController::idsWhere(const std::function<bool(const DownloadItem &)> &test) const
{
    QStringList ids;
    for (const DownloadItem &item : items()) {
        if (test(item))
            ids << item.id;
    }
    return ids;
}

}

/*
 * Refreshes the cached home feed through the fetch function it was given. The versions of the
 * cached entry and the catalogue decide where the result goes: into the cache when they match,
 * otherwise into the pending slot, from which applyPending moves it to the cache. Observers are
 * notified of pending and applied feeds, not of silent refreshes.
 */
#include "SyncService.h"

#include "base/ProcessServices.h"
#include "core/data/CatalogueMode.h"
#include "core/data/DemoCatalogRepository.h"

#include <QPointer>

namespace zel {

SyncService::SyncService(AppCache &cache, MutableRemoteCatalog &remote, ConnectivityStatus &connectivity, Fetch fetch,
                         QObject *parent)
    : ChangeNotifier(parent), m_cache(cache), m_remote(remote), m_connectivity(connectivity), m_fetch(std::move(fetch))
{
    if (!m_fetch && runsOnSampleCatalogue())
        m_fetch = [] { return DemoCatalogRepository().fetchHomeFeedRaw(); };
}

QCoro::Task<void> SyncService::revalidateHomeFeed()
{
    if (m_busy || !m_fetch || !m_connectivity.online())
        co_return;
    const auto entry = m_cache.home().peek(kHomeKey);
    if (!entry)
        co_return;
    const int remoteVersion = m_remote.version();
    if (entry->version == remoteVersion && m_cache.home().isFresh(kHomeKey))
        co_return;

    m_busy = true;
    QPointer<SyncService> self(this);
    std::optional<HomeFeed> fetched;
    try {
        fetched = co_await m_fetch();
    } catch (...) {
        // Cleared before rethrowing, or every later call would return at the busy check.
        if (self)
            m_busy = false;
        throw;
    }
    if (!self)
        co_return;
    m_busy = false;
    if (entry->version == remoteVersion) {
        m_cache.home().put(kHomeKey, std::move(*fetched), entry->version);
        co_return;
    }
    // The remote version was read before the await, so the feed is labelled with the version seen
    // when the fetch began.
    m_pendingFeed = std::move(fetched);
    m_pendingVersion = remoteVersion;
    emit changed();
}

void SyncService::applyPending()
{
    if (!m_pendingFeed)
        return;
    // The exchange empties the slot before the put runs, so a repeated call returns early instead
    // of counting the update twice.
    m_cache.home().put(kHomeKey, *std::exchange(m_pendingFeed, std::nullopt), m_pendingVersion);
    ++m_appliedCount;
    emit changed();
}

namespace {
SyncService *g_override = nullptr;
}

SyncService &demoSync()
{
    if (g_override)
        return *g_override;
    return ProcessServices::get(
        [] { return std::make_unique<SyncService>(appCache(), demoRemoteCatalog(), demoConnectivity()); });
}

void setDemoSync(SyncService *service) { g_override = service; }

}

#include "DemoCatalogRepository.h"

#include "core/activity/AppActivity.h"
#include "core/cache/AppCache.h"
#include "core/settings/SettingsService.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/sync/MutableRemoteCatalog.h"
#include "core/sync/OfflineMiss.h"
#include "DemoCatalog.h"

namespace zel {

QCoro::Task<HomeFeed> DemoCatalogRepository::fetchHomeFeedRaw() const
{
    // The caller waits on a request until it has the feed, also when it joins one
    // already running.
    const ActivityToken waiting(ActivityKind::request);
    // Home asking while the start-up prefetch still waits shares its answer.
    if (!m_inFlight || m_inFlight->isFinished()) {
        m_inFlight = SharedResult<HomeFeed>::launch([]() -> QCoro::Task<HomeFeed> {
            co_await AppActivity::sampleRoundTrip(kLatency);
            co_return demoHomeFeed();
        });
    }
    const SharedResult<HomeFeed> running = *m_inFlight;
    co_return co_await running;
}

std::optional<HomeFeed> DemoCatalogRepository::peekHomeFeed() const
{
    // A feed restored from disk was saved without its stream addresses: online the
    // built-in catalogue answers instead; offline it is all there is.
    const auto entry = appCache().home().peek(kHomeKey);
    if (!entry || (entry->restored && demoConnectivity().online()))
        return std::nullopt;
    if (const auto *feed = std::any_cast<HomeFeed>(&entry->value))
        return *feed;
    return std::nullopt;
}

QCoro::Task<HomeFeed> DemoCatalogRepository::fetchHomeFeed(bool forceRefresh) const
{
    const bool online = demoConnectivity().online();
    if (auto cached = peekHomeFeed(); cached && (!forceRefresh || !online))
        co_return *cached;
    if (!online)
        throw OfflineMiss();
    const QString language = appSettings().languageCode();
    HomeFeed feed = co_await fetchHomeFeedRaw();
    // A feed asked for in the language the interface has since left is not kept.
    if (appSettings().languageCode() == language)
        appCache().home().put(kHomeKey, feed, demoRemoteCatalog().version());
    co_return feed;
}

}

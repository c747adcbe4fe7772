#pragma once

#include "core/models/HomeFeed.h"
#include "core/utils/SharedResult.h"

#include <QCoroTask>
#include <chrono>
#include <optional>

namespace zel {

// The home feed of the built-in catalogue, through the home cache. It answers after a
// simulated network latency, and from the cache while offline. The service's home
// repository extends it and replaces the two fetches.
class DemoCatalogRepository {
public:
    virtual ~DemoCatalogRepository() = default;

    static constexpr std::chrono::milliseconds kLatency{900};
    static inline const QString kHomeKey = QStringLiteral("home");

    // The sample feed after the simulated latency; the cache is not involved. Callers
    // that ask while one is on its way get that one.
    virtual QCoro::Task<HomeFeed> fetchHomeFeedRaw() const;
    // The feed in the home cache, if any.
    std::optional<HomeFeed> peekHomeFeed() const;
    // The cached feed unless a refresh is forced while online; otherwise a fresh one,
    // stored in the cache. Throws OfflineMiss when offline with nothing cached.
    virtual QCoro::Task<HomeFeed> fetchHomeFeed(bool forceRefresh = false) const;

private:
    mutable std::optional<SharedResult<HomeFeed>> m_inFlight;
};

}

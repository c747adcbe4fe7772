#include "DownloadProfileFilter.h"

#include "core/cache/AppCache.h"
#include "core/history/WatchHistoryStore.h"
#include "core/storage/KeyValueStore.h"
#include "core/sync/CachedOfflineItems.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/Profile.h"

namespace zel {
namespace {

// As the maturity check decides: from the service's answer for the active profile,
// else from the remembered restriction.
bool activeProfileKnownUnrestricted(const ActiveProfileMaturityCache &maturity)
{
    if (const std::optional<Profile> profile = maturity.profile())
        return !isRestrictedProfile(*profile);
    return maturity.snapshotSaysUnrestricted();
}

}

DownloadProfileFilter::DownloadProfileFilter() : m_unrestricted(activeProfileKnownUnrestricted(appActiveProfileCache()))
{
    if (m_unrestricted)
        return;
    for (MediaItem &item : cachedOfflineItems(appCache()))
        m_cached.insert(item.id(), std::move(item));
}

bool DownloadProfileFilter::allows(const DownloadItem &item) const
{
    if (m_unrestricted)
        return true;
    std::optional<MediaItem> title = knownItem(item.mediaId);
    if (!title && item.seriesId)
        title = knownItem(*item.seriesId);
    if (!title && item.albumId)
        title = knownItem(*item.albumId);
    // A title whose rating nobody here knows may be the adult's 18+ film: a profile not
    // known to be unrestricted does not see it. It is listed again under the adult.
    return title && !appActiveProfileCache().isBlocked(*title);
}

std::optional<MediaItem> DownloadProfileFilter::knownItem(const QString &id) const
{
    if (auto known = WatchHistoryStore(appPreferences()).resolveHistoryItem(id))
        return known;
    const auto cached = m_cached.constFind(id);
    if (cached == m_cached.cend())
        return std::nullopt;
    return *cached;
}

}

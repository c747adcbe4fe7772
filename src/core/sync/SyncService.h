#pragma once

#include "base/ChangeNotifier.h"
#include "ConnectivityStatus.h"
#include "core/cache/AppCache.h"
#include "core/models/HomeFeed.h"
#include "MutableRemoteCatalog.h"

#include <QCoroTask>
#include <functional>
#include <optional>

namespace zel {

// Keeps the cached home feed in step with the catalogue in the background. A stale
// feed of the current catalogue version is refreshed silently; a feed of another
// version is fetched and held as pending until the user applies it.
class SyncService final : public ChangeNotifier {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<HomeFeed>()>;

    static inline const QString kHomeKey = QStringLiteral("home");

    // Without a fetch function, the sample catalogue's feed is fetched in sample mode, and
    // nothing is revalidated in a service session.
    SyncService(AppCache &cache, MutableRemoteCatalog &remote, ConnectivityStatus &connectivity, Fetch fetch = {},
                QObject *parent = nullptr);

    // Does nothing without a fetch, while offline, while a revalidation runs, without a cached feed, or
    // when the cached feed is fresh and current. A failing fetch reaches the caller.
    QCoro::Task<void> revalidateHomeFeed();
    // Stores the pending feed under its version and counts the update.
    void applyPending();

    const std::optional<HomeFeed> &pendingFeed() const { return m_pendingFeed; }
    int pendingVersion() const { return m_pendingVersion; }
    int appliedCount() const { return m_appliedCount; }

private:
    AppCache &m_cache;
    MutableRemoteCatalog &m_remote;
    ConnectivityStatus &m_connectivity;
    Fetch m_fetch;
    std::optional<HomeFeed> m_pendingFeed;
    int m_pendingVersion = 0;
    bool m_busy = false;
    int m_appliedCount = 0;
};

// The process service over appCache(), demoRemoteCatalog() and demoConnectivity(),
// created on first use. Tests install their own with setDemoSync and pass nullptr to
// restore the default.
SyncService &demoSync();
void setDemoSync(SyncService *service);

}

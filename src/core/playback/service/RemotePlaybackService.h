#pragma once

#include "core/models/MediaItem.h"
#include "core/playback/data/PlaybackManifest.h"

#include <QCoroTask>
#include <QHash>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class ApiClient;

// The playback side of the REST API: manifests (one shared fetch per id, kept until
// 300 s before their expiry, a failed id fetched again only 5 s after its failure),
// manifests of several items at once, addresses for an external player, and progress
// and view reports. Refusals of the stream limit, of premium and of the viewing profile raise
// (PlaybackRefusals.h); every other failure answers none. invalidateManifests() forgets
// everything, and fetches still running then neither cache nor record a failure.
// Manifests live in memory only: their signed URLs never reach disk.
class RemotePlaybackService {
public:
    using Duration = std::chrono::microseconds;

    // A manifest is kept only while its expiry lies further ahead than this.
    static constexpr std::chrono::seconds cacheMargin{300};
    // A failed id is not fetched again before this has passed.
    static constexpr std::chrono::seconds failureThrottle{5};

    // The client must outlive the service. onAgeRestricted runs when the service
    // refuses an item for the viewing profile, onPremiumRequired when it refuses one
    // because the account holds no premium (any more).
    explicit RemotePlaybackService(ApiClient &client, std::function<void()> onAgeRestricted = {},
                                   std::function<void()> onPremiumRequired = {});
    ~RemotePlaybackService();
    RemotePlaybackService(const RemotePlaybackService &) = delete;
    RemotePlaybackService &operator=(const RemotePlaybackService &) = delete;

    // fresh bypasses the cache, never a fetch already running.
    QCoro::Task<std::optional<PlaybackManifest>> manifest(QString itemId, bool fresh = false);
    // Ids the service did not answer are missing. Neither reads nor fills the cache.
    QCoro::Task<QHash<QString, PlaybackManifest>> batch(QStringList itemIds);
    // An http(s) address only; none for anything else.
    QCoro::Task<std::optional<QUrl>> externalPlaybackUrl(QString itemId);
    // Never fail. Progress first drops the item's cached manifest, so that the next one
    // carries the new resume position.
    QCoro::Task<void> postProgress(QString itemId, Duration duration, Duration position);
    QCoro::Task<void> postView(QString itemId);

    std::chrono::milliseconds throttleRemaining(const QString &itemId) const;
    void invalidateManifests();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// What resolveManifestSource found: the manifest, if any, and the item, which plays the
// chosen variant when variantChosen is set and is the input item otherwise.
struct ManifestResolution {
    std::optional<PlaybackManifest> manifest;
    MediaItem item;
    bool variantChosen = false;
};

// Turns an item into a copy that plays its manifest's variant for the quality. Waits
// for a fresh manifest at most the id's throttle plus 2 s; a late or failed answer plays
// the item's own source. Only the two playback refusals raise. Without a service the
// item stays as it is.
QCoro::Task<ManifestResolution> resolveManifestSource(MediaItem item, StreamQuality quality,
                                                      RemotePlaybackService *service);

// The process service, absent until initAppPlaybackRepository() ran (local mode: items
// play their own sources).
RemotePlaybackService *appPlaybackRepository();
// Builds the service over appApiClient() unless one is installed, and makes every
// change of the active profile forget its manifests. The caller adds the other
// invalidation events (sign-in and sign-out) it knows of.
void initAppPlaybackRepository(std::function<void()> onAgeRestricted, std::function<void()> onPremiumRequired = {});
// Tests install their own service; nullptr empties the slot.
void setAppPlaybackRepository(RemotePlaybackService *service);

}

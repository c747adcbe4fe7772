#pragma once

#include "core/models/MediaItem.h"
#include "core/playback/offline/OfflinePlaybackDecision.h"
#include "core/playback/warm/WarmEntry.h"

#include <QCoroTask>

namespace zel {

// The coordinators the playback controller feeds but does not own yet: watch history
// and progress reporting, the end-of-item sweep (downloads and prefetch), audio focus,
// the warm window and the offline copies of downloads. Each is a small interface; the controller calls an absent one
// never, so until its coordinator is plugged in through PlaybackController::setPorts
// that concern simply does nothing. Everything they need of the controller beyond these
// calls they read from its public state (positionToPersist, duration, isPlaying,
// queue), handed to them as hooks by whoever builds them.

// Watch progress and the server's view and progress reports.
class PlaybackHistoryPort {
public:
    virtual ~PlaybackHistoryPort() = default;
    // Records the item's progress at once (the item is leaving, or playback paused).
    virtual void recordNow(const MediaItem &item) = 0;
    // (Re)starts the 10-second progress heartbeat of the current item.
    virtual void scheduleHeartbeat() = 0;
    virtual void cancelHeartbeat() = 0;
    // The item started playing: report a view once per item.
    virtual void reportView(const MediaItem &item) = 0;
};

// What happens after an item has played to its end (download marked watched, the
// auto-delete sweep, the episode prefetch).
class PlaybackCompletionPort {
public:
    virtual ~PlaybackCompletionPort() = default;
    virtual void itemCompleted(const QString &itemId) = 0;
};

// The OS audio session: ask for focus when playback starts, give it back on pause.
class AudioFocusPort {
public:
    virtual ~AudioFocusPort() = default;
    virtual void request() = 0;
    virtual void release() = 0;
};

// Resolved URLs of the items around the current one, refreshed when the queue moves.
class WarmWindowPort {
public:
    virtual ~WarmWindowPort() = default;
    virtual void refresh() = 0;
    // A source ready to load for the item; none when there is none or it is expiring.
    virtual std::optional<WarmEntry> entryFor(const QString &itemId) const = 0;
    // Drops every entry, and the answer of a resolve still running.
    virtual void forget() = 0;
};

// Finished downloads: an item that was downloaded plays from its file, not the stream,
// while its offline entitlement holds.
class OfflineCopyPort {
public:
    virtual ~OfflineCopyPort() = default;
    virtual QCoro::Task<OfflinePlaybackDecision> offlineDecision(MediaItem item) = 0;
};

// Whether the service answers: tells a stream that stopped for want of the network from
// one that failed for reasons of its own.
class ServiceReachabilityPort {
public:
    virtual ~ServiceReachabilityPort() = default;
    // Never throws: a failure to ask answers false.
    virtual QCoro::Task<bool> reachable() = 0;
};

struct PlaybackControllerPorts {
    PlaybackHistoryPort *history = nullptr;
    PlaybackCompletionPort *completion = nullptr;
    AudioFocusPort *audioFocus = nullptr;
    WarmWindowPort *warmWindow = nullptr;
    OfflineCopyPort *offlineCopy = nullptr;
    ServiceReachabilityPort *reachability = nullptr;
};

}

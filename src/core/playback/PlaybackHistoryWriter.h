#pragma once

#include "core/models/MediaItem.h"
#include "PlaybackControllerPorts.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class ClockTimer;
class KeyValueStore;
class PlaybackController;
class RemotePlaybackService;
class WatchHistoryStore;

// Reports what the controller plays: every 10 s of a video or podcast its position goes
// to the service and to the viewing profile's local watch history, and each item's first
// start in a row counts as a view. Songs and albums report views only. Until wired with
// a store and a profile nothing is written locally and the heartbeat does not run.
// A position is reported only once the item has really played: a film that never
// started (its stream failed before the first picture) is neither in the watch history
// nor reported to the service.
class PlaybackHistoryWriter final : public QObject, public PlaybackHistoryPort {
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;
    static constexpr std::chrono::seconds heartbeatInterval{10};

    // What it reads of the controller, at the moment it reports.
    struct Hooks {
        std::function<MediaItem()> currentItem;
        std::function<Duration()> position;
        std::function<Duration()> duration;
        std::function<bool()> isPlaying;
        // Whether the item has really played since it started (see PlaybackController).
        std::function<bool(const QString &itemId)> hasPlayed;
        // The profile the playback session plays for; empty before it opened.
        std::function<QString()> viewer;
    };
    static Hooks hooksFor(const PlaybackController &controller);

    // service: the playback service of the moment (none in local mode).
    PlaybackHistoryWriter(Hooks hooks, std::function<RemotePlaybackService *()> service, QObject *parent = nullptr);
    ~PlaybackHistoryWriter() override;

    // The store outlives the writer; called again after every profile switch. The local
    // history goes under the session's viewer, and under profileId while none opened one.
    void wire(KeyValueStore &preferences, QString profileId);

    void recordNow(const MediaItem &item) override;
    void scheduleHeartbeat() override;
    void cancelHeartbeat() override;
    void reportView(const MediaItem &item) override;

private:
    void reportProgress(const MediaItem &item);
    void onHeartbeat();

    Hooks m_hooks;
    std::function<RemotePlaybackService *()> m_service;
    std::unique_ptr<WatchHistoryStore> m_store;
    QString m_profileId;
    std::unique_ptr<ClockTimer> m_heartbeat;
    std::optional<QString> m_lastViewed;
};

}

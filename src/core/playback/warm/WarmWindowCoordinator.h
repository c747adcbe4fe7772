#pragma once

#include "WarmEntry.h"
#include "core/playback/PlaybackControllerPorts.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace zel {

class ClockTimer;
class PlaybackController;
class RemotePlaybackService;
class SettingsService;

// Keeps ready sources for the current item, the next two and the previous one, so a
// queue step loads at once instead of fetching a manifest first. Downloaded items take
// their file; the others are resolved in one batch request. Refreshes within 500 ms
// make one resolve, and only one resolve runs at a time: the newest window waits.
class WarmWindowCoordinator final : public QObject, public WarmWindowPort {
    Q_OBJECT
public:
    // An entry this close to its expiry is not handed out: a step would start a URL
    // that dies before the expiry watchdog's first check.
    static constexpr std::chrono::seconds expiryMargin{300};
    static constexpr std::chrono::milliseconds debounce{500};

    struct Hooks {
        std::function<QList<MediaItem>()> upcoming;
        std::function<std::optional<MediaItem>()> previous;
        std::function<MediaItem()> current;
        std::function<QCoro::Task<OfflinePlaybackDecision>(MediaItem)> offlineDecision;
    };
    // The controller's queue, and its offline port (every item streams without one).
    static Hooks hooksFor(const PlaybackController &controller);

    WarmWindowCoordinator(RemotePlaybackService &service, const SettingsService &settings, Hooks hooks,
                          QObject *parent = nullptr);
    ~WarmWindowCoordinator() override;

    void refresh() override;
    std::optional<WarmEntry> entryFor(const QString &itemId) const override;
    void forget() override;

    // Whether a resolve is running (tests wait for it).
    bool isResolving() const { return m_resolving; }

signals:
    void resolved();

private:
    void kickOff(QList<MediaItem> window);
    QCoro::Task<void> resolve(QList<MediaItem> window);

    RemotePlaybackService &m_service;
    const SettingsService &m_settings;
    Hooks m_hooks;
    QHash<QString, WarmEntry> m_entries;
    std::unique_ptr<ClockTimer> m_debounce;
    QList<MediaItem> m_window;
    bool m_resolving = false;
    std::optional<QList<MediaItem>> m_pending;
    quint64 m_forgotten = 0; // bumped by forget(): a resolve begun before keeps nothing
};

}

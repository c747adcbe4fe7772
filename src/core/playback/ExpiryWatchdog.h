#pragma once

#include "core/playback/data/PlaybackManifest.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class ClockTimer;

// Keeps a long playback alive across the expiry of its signed stream URL: every 300 s
// it looks at the manifest of the item playing, and once that expires within 600 s it
// fetches a fresh one and has the controller swap to the re-signed stream, unless the
// stream would stay the same. Manifests without an expiry are never watched. Timers run
// on the app clock.
class ExpiryWatchdog final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds interval{300};
    static constexpr std::chrono::seconds lead{600};

    // Fetches the current item's manifest fresh; none when there is none to be had.
    using ReResolve = std::function<QCoro::Task<std::optional<PlaybackManifest>>()>;
    // Reloads the current item from the fresh manifest at the current position.
    using Swap = std::function<QCoro::Task<void>(PlaybackManifest)>;

    ExpiryWatchdog(ReResolve reResolve, Swap swap, QObject *parent = nullptr);
    ~ExpiryWatchdog() override;

    void watch(const PlaybackManifest &manifest);
    void stop();

    const std::optional<PlaybackManifest> &watched() const { return m_watched; }

private:
    QCoro::Task<void> check();

    ReResolve m_reResolve;
    Swap m_swap;
    std::unique_ptr<ClockTimer> m_timer;
    std::optional<PlaybackManifest> m_watched;
    bool m_inFlight = false;
};

}

#pragma once

#include "DecodeStatsSample.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class ClockTimer;

// Watches whether decoding keeps up while a video plays, from short windows between two
// samples of the player's statistics: every 2 s during the first 30 s of played time,
// then every 15 s. A window is bad when the decoded frame rate falls under 85 % of the
// container's, or when more than 10 % of the frames expected in it were dropped.
// Three bad windows in a row report struggling and stop; ten good ones report healthy
// once per run; three samples without any statistics report inert and stop.
// Timers run on the app clock. While sampling is not wanted (paused, buffering) the run
// parks and wake() continues it.
class DecodeHealthMonitor final : public QObject {
    Q_OBJECT
public:
    using Interval = std::chrono::milliseconds;

    static constexpr Interval startupInterval{2000};
    static constexpr Interval steadyInterval{15000};
    static constexpr Interval startupPlayedTime{30000};
    static constexpr double minDecodedRatio = 0.85;
    static constexpr double maxDroppedRatio = 0.1;
    static constexpr int badWindowsToStruggle = 3;
    static constexpr int goodWindowsToHealthy = 10;
    static constexpr int inertSamplesToStop = 3;

    struct Callbacks {
        std::function<bool()> shouldSample;
        std::function<void(const DecodeStatsSample &)> struggling;
        std::function<void()> healthy;
        std::function<void()> inert; // may be empty
    };

    DecodeHealthMonitor(MpvDecodeStatsSource source, Callbacks callbacks, QObject *parent = nullptr);
    ~DecodeHealthMonitor() override;

    void start();
    void stop();
    void wake();
    void resetWindow();

    bool isRunning() const { return m_running; }
    bool isParked() const { return m_parked; }

private:
    void schedule(Interval interval);
    void tick();
    void park();
    Interval intervalForPlayedTime() const;
    bool isBadWindow(const DecodeStatsSample &now, const DecodeStatsSample &before, Interval interval) const;

    MpvDecodeStatsSource m_source;
    Callbacks m_callbacks;
    std::unique_ptr<ClockTimer> m_timer;
    Interval m_pendingInterval{0};
    Interval m_playedTime{0};
    std::optional<DecodeStatsSample> m_previous;
    int m_badWindows = 0;
    int m_goodWindows = 0;
    int m_inertSamples = 0;
    bool m_running = false;
    bool m_parked = false;
    bool m_healthyReported = false;
};

}

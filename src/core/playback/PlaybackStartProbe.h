#pragma once

#include "core/models/MediaItem.h"
#include "PlaybackStartSample.h"

#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace zel {

// Measures the time from a play tap to the first real progress of that request and
// hands one sample per successful start to the logger (the first of the process is
// cold). Progress counts only when it lies within 10 s after the armed start, so a seek
// or a stale position report proves nothing; a start that took more than 60 s is
// dropped. Marks "play_tap" and "engine_first_audio" on the performance log. Times come
// from a monotonic stopwatch, not the wall clock.
class PlaybackStartProbe {
public:
    using Duration = std::chrono::microseconds;
    using Logger = std::function<void(const PlaybackStartSample &)>;

    static constexpr Duration maxAdvance{10'000'000};
    static constexpr Duration maxElapsed{60'000'000};

    // Monotonic time since some fixed point; the process stopwatch unless a test gives one.
    using Stopwatch = std::function<Duration()>;

    explicit PlaybackStartProbe(Logger logger, Stopwatch stopwatch = {});

    void begin(int requestId);
    void arm(int requestId, Duration start);
    void onPosition(Duration position, bool playing, const MediaItem &item);
    void onNotPlaying();
    void cancel();

    bool isArmed() const { return m_armedStart.has_value(); }

private:
    static Duration processStopwatch();

    Logger m_logger;
    Stopwatch m_now;
    std::optional<int> m_requestId;
    std::optional<Duration> m_tapTime;
    std::optional<Duration> m_armedStart;
    bool m_hadSample = false;
};

}

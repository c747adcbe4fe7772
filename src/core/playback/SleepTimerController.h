#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class ClockTimer;

// Pauses playback once after a chosen time, as if the user had pressed pause. Counts on
// the app clock; nothing of it survives the process.
class SleepTimerController {
public:
    struct Hooks {
        std::function<bool()> isPlaying;
        std::function<void()> toggle; // the controller's user-initiated toggle
        std::function<void()> notify;
    };

    explicit SleepTimerController(Hooks hooks);
    ~SleepTimerController();

    // Starts or restarts the countdown.
    void start(std::chrono::milliseconds duration);
    void cancel();
    // cancel without notifying.
    void stopSilently();

    // When the countdown ends; present exactly while one runs.
    const std::optional<QDateTime> &endsAt() const { return m_endsAt; }
    // The last chosen duration; it stays after the countdown ended or was cancelled.
    const std::optional<std::chrono::milliseconds> &duration() const { return m_duration; }

private:
    void fire();

    Hooks m_hooks;
    std::unique_ptr<ClockTimer> m_timer;
    std::optional<QDateTime> m_endsAt;
    std::optional<std::chrono::milliseconds> m_duration;
};

}

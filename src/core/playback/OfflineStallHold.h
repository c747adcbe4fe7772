#pragma once

#include "base/Clock.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

// A stream that stopped (it failed for good, or waits for data that does not come) is
// told apart from one that is merely slow by asking whether the service answers. When
// it does not, the controller holds the offline notice with the player paused; the
// service is then asked again every few seconds, only while that hold lasts, and the
// item reloads where it stopped as soon as the service answers (or the app's own
// reachability turns online). A service that answers leaves the failure as it was.
// Every answer it gets is handed on to the app's reachability, so that the pages, the
// pill and the media session learn at once what the player learnt.
// Owned by the playback controller.
class OfflineStallHold final : public QObject {
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;

    static constexpr std::chrono::milliseconds retryInterval{2000};

    struct Hooks {
        // Whether the service answers now; never throws.
        std::function<QCoro::Task<bool>()> reachable;
        // Tells the app's reachability what an ask found.
        std::function<void(bool reachable)> found;
        // The current item's id and position, and whether it streams from the network.
        std::function<QString()> currentItemId;
        std::function<Duration()> position;
        std::function<bool()> streamed;
        // Pauses and holds the offline notice.
        std::function<void()> hold;
        // Whether an ask is under way changed (see isAsking()).
        std::function<void()> askingChanged;
        // The notice this hold put up still stands (nothing else was played or dismissed).
        std::function<bool()> stillHeld;
        // Loads the item again at the position and plays it.
        std::function<void(Duration)> resume;
    };

    explicit OfflineStallHold(Hooks hooks, Clock &clock = appClock(), QObject *parent = nullptr);
    ~OfflineStallHold() override;

    // The current stream stopped: asks the service once and holds when it is gone.
    void streamStopped();
    // The current stream failed: the same ask, awaited, before anything is retried. True
    // when the item is held (it was already, or the service is gone); false at once for
    // a stream that does not come from the network.
    QCoro::Task<bool> streamFailed();
    // A stream that stopped waits for the service's answer: the player shows it waiting.
    bool isAsking() const { return m_asking > 0 && !m_held; }
    // The app's reachability says the service is back.
    void serviceBack();
    // The session it held ended (closed, another viewer): nothing resumes, nothing more
    // is asked.
    void release();
    bool isHolding() const { return m_held.has_value(); }

private:
    struct Held {
        QString itemId;
        Duration at;
    };

    // True when the item is held once the service has answered (or failed to).
    QCoro::Task<bool> check();
    QCoro::Task<void> askAgain();

    Hooks m_hooks;
    std::unique_ptr<ClockTimer> m_timer;
    std::optional<Held> m_held;
    int m_asking = 0; // asks under way (a stall's and a failure's may overlap)
    // Bumped by release(): an answer to an ask from before holds nothing.
    quint64 m_releases = 0;
};

}

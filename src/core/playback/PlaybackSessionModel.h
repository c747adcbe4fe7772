#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

namespace zel {

// What the OS media session mirrors of the controller at one moment.
struct PlaybackSessionSnapshot {
    QString itemId;
    std::chrono::microseconds duration{0};
    std::optional<QString> artworkUrl;
    bool isPlaying = false;
    bool isBuffering = false;
    double speed = 1.0;
    std::chrono::microseconds position{0};
};

// Which updates the OS media session has to push: nothing when both are false, the
// Now Playing description and the state when the item changed, the state alone
// otherwise.
struct PlaybackSessionDecision {
    bool mediaItemChanged = false;
    bool stateChanged = false;
    // Within the same item, the position is not where playing on would have taken it.
    bool positionJumped = false;
    friend bool operator==(const PlaybackSessionDecision &, const PlaybackSessionDecision &) = default;
};

// Remembers what was last pushed to the OS media session so that identical updates
// are not pushed again. The position is not pushed on every tick: only a jump of more
// than seekThreshold from where steady playback would have taken it counts as a seek.
class PlaybackSessionModel {
public:
    static constexpr std::chrono::seconds seekThreshold{2};

    // Decides against the values pushed last (time from the app clock) and records the
    // new ones as pushed whenever something is to be pushed.
    PlaybackSessionDecision sync(const PlaybackSessionSnapshot &snapshot);

private:
    bool seekDetected(const PlaybackSessionSnapshot &snapshot) const;
    void recordState(const PlaybackSessionSnapshot &snapshot);

    std::optional<QString> m_lastItemId;
    std::optional<std::chrono::microseconds> m_lastDuration;
    std::optional<QString> m_lastArtworkUrl;
    std::optional<bool> m_lastPlaying;
    std::optional<bool> m_lastBuffering;
    std::optional<double> m_lastSpeed;
    std::chrono::microseconds m_lastPosition{0};
    QDateTime m_lastRecordedAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
};

}

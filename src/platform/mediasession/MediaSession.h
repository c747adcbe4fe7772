#pragma once

#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <utility>

namespace zel {

// The Now Playing entry the desktop shows.
struct MediaSessionItem {
    QString id;
    QString title;
    QString artist;
    std::optional<std::chrono::microseconds> duration; // absent while unknown
    std::optional<QUrl> artUri;                         // absent when missing or unparsable
};

enum class MediaSessionProcessing { idle, loading, buffering, ready };

// What the player does at the end: nothing, the same item again, or the list again.
enum class MediaSessionLoop { none, track, playlist };

// The transport state next to it. Idle means no playback session: the desktop shows
// the player as stopped. Loading means the item has not started yet (it may never, when
// it cannot load): the desktop never sees it as playing.
struct MediaSessionState {
    MediaSessionProcessing processing = MediaSessionProcessing::idle;
    bool playing = false;
    std::chrono::microseconds position{0};
    double speed = 1.0;
    // The position moved by a seek or a loop, not by playing on.
    bool jumped = false;
    double volume = 1.0; // 0 … 1
    MediaSessionLoop loop = MediaSessionLoop::none;
    bool shuffle = false;
};

// What the desktop asks of the player (its media widget, its media keys).
class MediaSessionCommands {
public:
    virtual ~MediaSessionCommands() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playPause() = 0;
    virtual void stop() = 0;
    virtual void skipToNext() = 0;
    virtual void skipToPrevious() = 0;
    virtual void seekTo(std::chrono::microseconds position) = 0;
    virtual void seekBy(std::chrono::microseconds offset) = 0;
    virtual void setVolume(double level) = 0;
    virtual void setRate(double rate) = 0;
    virtual void setLoop(MediaSessionLoop loop) = 0;
    virtual void setShuffle(bool on) = 0;
    // The slowest and fastest rates the player offers.
    virtual std::pair<double, double> rateRange() const = 0;
    // Read whenever the desktop asks, so it is never published on every tick.
    virtual std::chrono::microseconds position() const = 0;
};

// Where the player publishes what it plays.
class MediaSessionPublisher {
public:
    virtual ~MediaSessionPublisher() = default;
    virtual void publishItem(const MediaSessionItem &item) = 0;
    // Nothing is loaded any more: the desktop shows no item.
    virtual void clearItem() = 0;
    virtual void publishState(const MediaSessionState &state) = 0;
};

}

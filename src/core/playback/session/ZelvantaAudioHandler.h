#pragma once

#include "core/playback/PlaybackSessionModel.h"
#include "platform/mediasession/MediaSession.h"

#include <QObject>

namespace zel {

class PlaybackController;

// Mirrors the player into the desktop's media session and turns the desktop's
// commands into controller calls. Nothing is published while no playback session is
// open, except the item a start restored, shown paused; closing the session publishes
// the player as stopped. Only what changed is published: a new item (id, duration,
// artwork) or a new transport state (playing, speed, volume, repeat, shuffle, and the
// position only when it jumped). An item is published as loading until its position
// first moves on while playing, so the desktop never shows it playing before, and a
// jump counts as a seek only once it has started (loading or failing moves no position
// the desktop should hear of).
class ZelvantaAudioHandler final : public QObject, public MediaSessionCommands {
    Q_OBJECT
public:
    explicit ZelvantaAudioHandler(PlaybackController &controller, QObject *parent = nullptr);

    // Where to publish; publishes the current state once.
    void publishTo(MediaSessionPublisher &publisher);

    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void skipToNext() override;
    void skipToPrevious() override;
    void seekTo(std::chrono::microseconds position) override;
    void seekBy(std::chrono::microseconds offset) override;
    void setVolume(double level) override;
    void setRate(double rate) override;
    void setLoop(MediaSessionLoop loop) override;
    void setShuffle(bool on) override;
    std::pair<double, double> rateRange() const override;
    std::chrono::microseconds position() const override;

private:
    void sync();
    // Whether the desktop sees the player: a session is open, or a restored item waits.
    bool mirrored() const;
    void onSessionOpenChanged();
    // Follows the current item's first progress; true when it started just now.
    bool noteStart();
    MediaSessionItem currentItem() const;
    MediaSessionState currentState(bool jumped) const;

    PlaybackController &m_controller;
    MediaSessionPublisher *m_publisher = nullptr;
    PlaybackSessionModel m_model;
    bool m_sessionOpen = false;
    MediaSessionState m_lastState;
    QString m_startItemId;
    bool m_started = false;
    std::chrono::microseconds m_lastPosition{0};
    // How far the current item has played before it counts as started.
    std::chrono::microseconds m_played{0};
};

}

#pragma once

#include "base/AppException.h"
#include "base/ChangeNotifier.h"
#include "core/models/MediaSource.h"
#include "core/playback/PlaybackError.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QCoroTask>
#include <chrono>
#include <optional>

namespace zel {

// A command the engine could not carry out (the player refused it). Raised through the
// future of the command; asynchronous failures go out on errorStream instead.
class PlaybackEngineException : public AppException {
public:
    using AppException::AppException;
};

// What the playback controller plays through. It owns exactly one engine, chosen once
// at start: MpvEngine (libmpv) or SimulatedEngine (a clock without media).
//
// State is exposed as listenable values that notify synchronously on change, events as
// signals. Every call and every notification happens on the UI thread.
//
// Play state: the engine keeps the wanted playing state, which only play() and pause()
// change. load() never decides by itself whether to play: it opens the new source
// playing when play() was the last of the two, paused otherwise. So the first item
// loaded at start stays silent, a reload while paused stays paused and a retry while
// playing plays.
class PlaybackEngine : public QObject {
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;

    // Speed and volume limits every engine applies (libmpv accepts 0.01 ... 100).
    static constexpr double minSpeed = 0.01;
    static constexpr double maxSpeed = 100.0;
    // The rate or level an engine applies; none for a value that is not a number.
    static std::optional<double> clampSpeed(double rate);
    static std::optional<double> clampVolume(double level);

    explicit PlaybackEngine(QObject *parent = nullptr);

    // Current position; the load target until the player reports its own.
    const ValueNotifier<Duration> &positionListenable() const { return m_position; }
    // Duration of the loaded media; the source's duration until the player reports one.
    const ValueNotifier<Duration> &durationListenable() const { return m_duration; }
    // True once the duration is the loaded media's own rather than the source's.
    bool hasMediaDuration() const { return m_mediaDuration; }
    // True once the loaded source has played: its clock ran on by itself from where it
    // was loaded or sought to. Until then its position is only where it was placed.
    const ValueNotifier<bool> &playedListenable() const { return m_played; }
    // True while the engine waits for data (opening a source, or a starved cache).
    const ValueNotifier<bool> &bufferingListenable() const { return m_buffering; }
    // True once the loaded source's reads stopped short of its end and will not go on:
    // what is buffered is all it will play. Until then a read that lost the network
    // waits for it and goes on from the byte where it stopped. False after each load.
    bool readCutShort() const { return m_readCutShort; }
    // Playback rate, 1.0 normal; changes only through setSpeed.
    const ValueNotifier<double> &speedListenable() const { return m_speed; }
    // Volume in 0.0 ... 1.0.
    const ValueNotifier<double> &volumeListenable() const { return m_volume; }

    // Opens the source (its video URL, else its audio URL) at the start position. With
    // neither URL, playback stops. Completes when the engine has accepted the source;
    // opening failures arrive later on errorStream.
    virtual QCoro::Task<void> load(const MediaSource &source, Duration start) = 0;
    virtual QCoro::Task<void> play() = 0;
    virtual QCoro::Task<void> pause() = 0;
    virtual QCoro::Task<void> seek(Duration position) = 0;
    // Clamped to minSpeed ... maxSpeed; a value that is not a number is ignored.
    virtual void setSpeed(double rate) = 0;
    // Clamped to 0.0 ... 1.0; a value that is not a number is ignored.
    virtual void setVolume(double level) = 0;
    // No text: subtitles off. Text: the subtitle content itself (SRT, WebVTT, ASS).
    // Engines without video ignore subtitles.
    virtual QCoro::Task<void> setSubtitle(std::optional<QString> text) = 0;
    // An external subtitle track from an http(s) URL or a local file, tagged with the
    // language. Any other address fails the returned future.
    virtual QCoro::Task<void> setSubtitleUri(QUrl uri, std::optional<QString> language) = 0;
    // Selects a subtitle track the media itself carries, by the player's track id (a
    // positive whole number as text); any other id fails the returned future.
    virtual QCoro::Task<void> selectSubtitleTrack(QString trackId) = 0;

    // Completes once the source of the last load has opened (it plays, or waits paused
    // at its start); throws PlaybackEngineException when it failed to open instead. The
    // failure still goes out on errorStream as well.
    QCoro::Task<void> opened();

signals:
    // Once each time the loaded media reaches its end (not when a load replaces it).
    void completedStream();
    // Once per failure of the current source. Failures of a source that a newer load
    // replaced are never reported.
    void errorStream(const zel::PlaybackError &error);
    // An informational notice, already localised.
    void noticeStream(const QString &text);
    // The platform refused to start playback without a user gesture.
    void playBlockedStream();

protected:
    // The engines publish their state through these.
    ValueNotifier<Duration> &position() { return m_position; }
    ValueNotifier<Duration> &duration() { return m_duration; }
    ValueNotifier<bool> &buffering() { return m_buffering; }
    ValueNotifier<bool> &played() { return m_played; }
    ValueNotifier<double> &speed() { return m_speed; }
    ValueNotifier<double> &volume() { return m_volume; }
    void setMediaDuration(bool known) { m_mediaDuration = known; }
    void setReadCutShort(bool cut) { m_readCutShort = cut; }

private:
    ValueNotifier<Duration> m_position{Duration::zero()};
    ValueNotifier<Duration> m_duration{Duration::zero()};
    ValueNotifier<bool> m_buffering{false};
    ValueNotifier<bool> m_played{false};
    ValueNotifier<double> m_speed{1.0};
    ValueNotifier<double> m_volume{1.0};
    bool m_mediaDuration = true;
    bool m_readCutShort = false;
};

}

#pragma once

#include "base/AppException.h"
#include "base/PendingWaits.h"
#include "core/playback/engine/PlaybackEngine.h"

#include <QStringList>

namespace zel::test {

// An engine whose every state the test sets, recording the commands it receives. Loads
// can be held until released (a hanging network) or made to fail.
class ScriptedEngine final : public PlaybackEngine {
    Q_OBJECT
public:
    using PlaybackEngine::PlaybackEngine;

    // "load <url> <start ms>", "play", "pause", "seek <ms>".
    QStringList calls;
    bool holdLoads = false;
    bool failLoads = false;
    bool wantsPlaying = false;

    QCoro::Task<void> load(const MediaSource &source, Duration start) override
    {
        const QUrl url = source.videoUrl() ? *source.videoUrl() : source.audioUrl().value_or(QUrl());
        calls << QStringLiteral("load %1 %2").arg(url.path()).arg(start.count() / 1000);
        position().setValue(start);
        duration().setValue(source.duration());
        played().setValue(false);
        setReadCutShort(false);
        if (failLoads)
            throw PlaybackEngineException(QStringLiteral("load refused"));
        if (holdLoads)
            co_await untilSignal(this, &ScriptedEngine::loadsReleased);
    }
    QCoro::Task<void> play() override
    {
        calls << QStringLiteral("play");
        wantsPlaying = true;
        co_return;
    }
    QCoro::Task<void> pause() override
    {
        calls << QStringLiteral("pause");
        wantsPlaying = false;
        co_return;
    }
    QCoro::Task<void> seek(Duration at) override
    {
        calls << QStringLiteral("seek %1").arg(at.count() / 1000);
        position().setValue(at);
        co_return;
    }
    void setSpeed(double rate) override { speed().setValue(rate); }
    void setVolume(double level) override
    {
        if (auto clamped = clampVolume(level))
            volume().setValue(*clamped);
    }
    QCoro::Task<void> setSubtitle(std::optional<QString> text) override
    {
        calls << (text ? QStringLiteral("subtitle text") : QStringLiteral("subtitles off"));
        co_return;
    }
    QCoro::Task<void> setSubtitleUri(QUrl uri, std::optional<QString> language) override
    {
        calls << QStringLiteral("subtitle %1 %2").arg(uri.path(), language.value_or(QString()));
        co_return;
    }
    QCoro::Task<void> selectSubtitleTrack(QString trackId) override
    {
        calls << QStringLiteral("subtitle track ") + trackId;
        co_return;
    }

    void setPosition(Duration at) { position().setValue(at); }
    void setBuffering(bool on) { buffering().setValue(on); }
    // The loaded source's clock has run on by itself (reset by every load).
    void setPlayed(bool on) { played().setValue(on); }
    // The loaded source's reads gave up short of its end (reset by every load).
    void cutReadShort() { setReadCutShort(true); }
    // Ends the loads that hold.
    void releaseLoads() { emit loadsReleased(); }

signals:
    void loadsReleased();
};

}

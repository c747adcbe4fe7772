#pragma once

#include "base/Clock.h"
#include "PlaybackEngine.h"

#include <memory>

namespace zel {

// An engine without media: while playing, a 250 ms timer on the app clock moves the
// position forward by the tick times the speed, so queue, history, completion and the
// interface run without libmpv. It never buffers and never fails.
class SimulatedEngine final : public PlaybackEngine {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds tickInterval{250};

    explicit SimulatedEngine(QObject *parent = nullptr);
    ~SimulatedEngine() override;

    QCoro::Task<void> load(const MediaSource &source, Duration start) override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seek(Duration position) override;
    void setSpeed(double rate) override;
    void setVolume(double level) override;
    QCoro::Task<void> setSubtitle(std::optional<QString> text) override;
    QCoro::Task<void> setSubtitleUri(QUrl uri, std::optional<QString> language) override;
    QCoro::Task<void> selectSubtitleTrack(QString trackId) override;

private:
    // The engine plays exactly while the timer exists.
    void startClock();
    void stopClock();
    void tick();
    Duration clampToDuration(Duration at) const;

    bool m_wantsPlaying = false;
    std::unique_ptr<ClockTimer> m_timer;
};

}

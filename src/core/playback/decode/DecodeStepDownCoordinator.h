#pragma once

#include "base/ChangeNotifier.h"
#include "core/models/MediaItem.h"
#include "core/playback/data/PlaybackManifest.h"
#include "DecodeNotices.h"
#include "DecodeStatsSample.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class ClockTimer;
class DecodeHealthMonitor;

// Turns the decode health of the playing video into action. A struggling stream steps
// down on its own to the next lighter variant the device does not avoid, with a
// 10-second notice that offers to undo; when that is not allowed (the user chose the
// quality, or undid a step-down of this item) or there is nothing lighter, a struggle
// notice offers the lighter variant or another player. A step-down that then plays
// healthily has the heavy variant's decode class remembered, so the variant choice
// avoids it next time.
//
// The player interface reads the notices (each only while its item is the current one)
// and listens to changed(); the playback controller feeds sync() after every change of
// its state and onSeek() after every seek. Without a statistics source (the simulated
// engine) it never monitors and shows nothing.
class DecodeStepDownCoordinator final : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds stepDownNoticeLifetime{10};

    // What it needs of the controller.
    struct Hooks {
        std::function<MediaItem()> currentItem;
        std::function<bool()> isVideo;
        std::function<std::optional<PlaybackManifest>()> currentManifest;
        std::function<std::optional<PlaybackVariant>()> currentVariant;
        // Plays the current item from the variant at the current position.
        std::function<QCoro::Task<void>(PlaybackVariant)> reload;
        // Playing and not buffering.
        std::function<bool()> shouldSample;
    };

    DecodeStepDownCoordinator(Hooks hooks, std::optional<MpvDecodeStatsSource> source, QObject *parent = nullptr);
    ~DecodeStepDownCoordinator() override;

    void sync();
    void onSeek();
    void onManualQualityChange();

    std::optional<DecodeStepDownNotice> stepDownNotice() const;
    std::optional<DecodeStruggleNotice> struggleNotice() const;
    void dismissStepDown();
    void dismissStruggle();
    QCoro::Task<void> tryLowerQuality();
    QCoro::Task<void> undoStepDown();

    // Whether a monitor runs for the current stream (for tests and diagnostics).
    bool isMonitoring() const;

private:
    struct PendingConfirmation {
        QString decodeClassKey;
        QString itemId;
        QUrl url;
    };

    void onStruggling();
    void onHealthy();
    void onInert();
    QCoro::Task<void> stepDown(QString itemId, PlaybackVariant from, PlaybackVariant to, std::optional<QString> key);
    void showStepDown(DecodeStepDownNotice notice);
    void clearStepDown();

    Hooks m_hooks;
    std::unique_ptr<DecodeHealthMonitor> m_monitor;
    std::unique_ptr<ClockTimer> m_noticeTimer;
    std::optional<DecodeStepDownNotice> m_stepDown;
    std::optional<DecodeStruggleNotice> m_struggle;
    std::optional<QString> m_optOutItemId;
    std::optional<PendingConfirmation> m_pending;
    std::optional<QString> m_runKey;
    std::optional<QString> m_inertKey;
    int m_inertCount = 0;
};

}

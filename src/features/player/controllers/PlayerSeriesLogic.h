#pragma once

#include "base/ChangeNotifier.h"
#include "core/models/MediaItem.h"
#include "core/playback/series/SeriesNavigation.h"

#include <QHash>
#include <chrono>
#include <memory>
#include <optional>

namespace zel {

class Clock;
class ClockTimer;
class PlaybackController;

struct PlayerSeriesLogicTokens {
    static constexpr std::chrono::seconds firstWindow{10};
    static constexpr std::chrono::seconds laterWindow{5};
    static constexpr std::chrono::seconds tick{1};
};

// The full player's series behaviour, apart from any widget: the countdown to the next
// episode near the end of one (10 s, then 5 s once an advance has played), skipping
// intros and recaps (by setting, and always once an advance has played), and the
// progress of each episode seen. It acts on the process player. Decisions taken while
// the player reports progress run in a queued call, so they never run inside a
// notification and never after the owner is gone (the owner parents this object).
class PlayerSeriesLogic : public ChangeNotifier {
    Q_OBJECT
public:
    PlayerSeriesLogic(PlaybackController &playback, Clock &clock, QObject *parent = nullptr);
    ~PlayerSeriesLogic() override;

    // The current item is this located episode and its position moved.
    void onEpisodeProgress(const MediaItem &item, const EpisodeLocation &location);
    // A drag of a seek bar starts or ends; while it runs nothing is decided.
    void setScrubbing(bool scrubbing);
    // The current item changed: a countdown for the one before ends.
    void onItemChanged(const QString &itemId);

    void cancelAutoAdvance();
    void playNowFromAutoAdvance();

    const std::optional<EpisodeLocation> &autoAdvanceTo() const { return m_autoAdvanceTo; }
    std::optional<int> autoAdvanceSecondsLeft() const { return m_secondsLeft; }
    bool hasAutoAdvanced() const { return m_hasAutoAdvanced; }
    double progressFor(const QString &itemId) const { return m_progressById.value(itemId, 0.0); }

private:
    bool inAutoAdvanceWindow() const;
    void startAutoAdvance(const QString &fromId, const EpisodeLocation &to);
    void onTick();
    void advance();
    void later(std::function<void()> decision);

    PlaybackController &m_playback;
    std::unique_ptr<ClockTimer> m_timer;
    QHash<QString, double> m_progressById;
    bool m_hasAutoAdvanced = false;
    bool m_scrubbing = false;
    QString m_fromId;
    std::optional<EpisodeLocation> m_autoAdvanceTo;
    std::optional<int> m_secondsLeft;
    QString m_armedForId;
    QString m_introSkippedForId;
    QString m_recapSkippedForId;
};

}

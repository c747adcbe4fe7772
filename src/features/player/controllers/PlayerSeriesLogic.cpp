#include "PlayerSeriesLogic.h"

#include "base/Clock.h"
#include "core/playback/PlaybackController.h"
#include "core/settings/SettingsService.h"
#include "core/utils/UncaughtErrors.h"

#include <QPointer>

namespace zel {

PlayerSeriesLogic::PlayerSeriesLogic(PlaybackController &playback, Clock &clock, QObject *parent)
    : ChangeNotifier(parent), m_playback(playback), m_timer(clock.createTimer())
{
    connect(m_timer.get(), &ClockTimer::timeout, this, &PlayerSeriesLogic::onTick);
    // The end of the item leads to the player's own advance, which asks the profile and
    // shows its refusal: a countdown left running would ask again and show it twice.
    connect(&m_playback, &PlaybackController::itemCompleted, this, [this](const QString &itemId) {
        if (m_autoAdvanceTo && m_fromId == itemId)
            later([this] { cancelAutoAdvance(); });
    });
}

PlayerSeriesLogic::~PlayerSeriesLogic() = default;

void PlayerSeriesLogic::later(std::function<void()> decision)
{
    QMetaObject::invokeMethod(this, std::move(decision), Qt::QueuedConnection);
}

bool PlayerSeriesLogic::inAutoAdvanceWindow() const
{
    const auto duration = m_playback.duration();
    if (duration <= decltype(duration)::zero())
        return false;
    const auto window = m_hasAutoAdvanced ? PlayerSeriesLogicTokens::laterWindow : PlayerSeriesLogicTokens::firstWindow;
    return duration - m_playback.position() <= window;
}

void PlayerSeriesLogic::setScrubbing(bool scrubbing) { m_scrubbing = scrubbing; }

void PlayerSeriesLogic::onItemChanged(const QString &itemId)
{
    if (m_autoAdvanceTo && m_fromId != itemId)
        later([this] { cancelAutoAdvance(); });
}

void PlayerSeriesLogic::onEpisodeProgress(const MediaItem &item, const EpisodeLocation &location)
{
    if (m_scrubbing)
        return;
    const QString id = item.id();
    m_progressById.insert(id, m_playback.progress());
    const SettingsService &settings = appSettings();
    if (m_autoAdvanceTo && m_fromId != id) {
        later([this] { cancelAutoAdvance(); });
    } else if (settings.autoplayNext() && !m_autoAdvanceTo && m_armedForId != id && inAutoAdvanceWindow()) {
        if (std::optional<EpisodeLocation> next = nextEpisodeLocation(location))
            later([this, id, next = *next] { startAutoAdvance(id, next); });
    }

    if (!settings.autoSkipIntro() && !m_hasAutoAdvanced)
        return;
    const auto position = m_playback.position();
    const bool inIntro = id != m_introSkippedForId && isInIntroWindow(location.episode(), position);
    const bool inRecap = id != m_recapSkippedForId && isInRecapWindow(location.episode(), position);
    if (inIntro)
        m_introSkippedForId = id;
    if (inRecap)
        m_recapSkippedForId = id;
    PlaybackController &playback = m_playback;
    if (inIntro && inRecap)
        later([&playback, location] { skipPastIntroAndRecapSeek(playback, location); });
    else if (inIntro)
        later([&playback, location] { skipIntroSeek(playback, location); });
    else if (inRecap)
        later([&playback, location] { skipRecapSeek(playback, location); });
}

void PlayerSeriesLogic::startAutoAdvance(const QString &fromId, const EpisodeLocation &to)
{
    if (m_autoAdvanceTo && m_autoAdvanceTo->episode().id() == to.episode().id())
        return;
    m_timer->stop();
    m_armedForId = fromId;
    m_fromId = fromId;
    m_autoAdvanceTo = to;
    m_secondsLeft = int((m_hasAutoAdvanced ? PlayerSeriesLogicTokens::laterWindow : PlayerSeriesLogicTokens::firstWindow).count());
    m_timer->start(PlayerSeriesLogicTokens::tick, true);
    emit changed();
}

void PlayerSeriesLogic::onTick()
{
    if (m_playback.queue().current().id() != m_fromId) {
        cancelAutoAdvance();
        return;
    }
    const int left = m_secondsLeft.value_or(1) - 1;
    if (left > 0) {
        m_secondsLeft = left;
        emit changed();
        return;
    }
    advance();
}

void PlayerSeriesLogic::cancelAutoAdvance()
{
    m_timer->stop();
    if (!m_autoAdvanceTo)
        return;
    m_autoAdvanceTo.reset();
    m_secondsLeft.reset();
    m_fromId.clear();
    emit changed();
}

void PlayerSeriesLogic::playNowFromAutoAdvance()
{
    if (m_autoAdvanceTo)
        advance();
}

void PlayerSeriesLogic::advance()
{
    m_timer->stop();
    m_autoAdvanceTo.reset();
    m_secondsLeft.reset();
    emit changed();
    // The controller asks the profile gate (and shows its refusal); only an advance
    // that played shortens the window and forces the skips.
    startReportingFailure(
        [](QPointer<PlayerSeriesLogic> self, PlaybackController &playback) -> QCoro::Task<void> {
            QCoro::Task<std::optional<MediaItem>> step = playback.playNextEpisode();
            const std::optional<MediaItem> played = co_await std::move(step);
            if (self && played)
                self->m_hasAutoAdvanced = true;
        }(this, m_playback),
        QStringLiteral("auto-advance"));
}

}

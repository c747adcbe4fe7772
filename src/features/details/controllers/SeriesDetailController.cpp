/*
 * Runs the series page: loads the seasons, then related videos, keeps the season selection valid
 * and builds play requests. Cached and fetched bundles both go through apply, which refreshes the
 * visible episodes and registers the series for playback. Play requests work on the seasons
 * already loaded and may move the selection, which notifies the page.
 */
#include "SeriesDetailController.h"

#include "DetailSeed.h"
#include "SeasonPlayQueue.h"
#include "core/playback/series/SeriesNavigation.h"
#include "features/details/data/DetailRepository.h"

#include <algorithm>

namespace zel {

SeriesDetailController::SeriesDetailController(QString id, const DetailRepository &repository, QObject *parent)
    : DetailControllerBase(parent), m_id(std::move(id)), m_repository(repository)
{
}

std::optional<MediaItem> SeriesDetailController::seed() const { return detailSeed(m_id, MediaKind::series); }

void SeriesDetailController::apply(const SeriesBundle &bundle)
{
    m_series = bundle.series;
    m_seasons = bundle.seasons;
    // Must follow the new seasons, because the earlier selection may lie outside them.
    project();
    registerLiveSeries(SeriesDetail(m_id, m_seasons));
}

// Derives the visible episodes from the seasons and the selected index. Call it after changing
// either one; it does not notify.
void SeriesDetailController::project()
{
    // Handled apart because clamping needs an upper bound not below 0, and an empty list would
    // give -1.
    if (m_seasons.isEmpty()) {
        m_selectedSeasonIndex = 0;
        m_visibleEpisodes.clear();
        return;
    }
    // With three seasons, index 5 becomes 2 and -1 becomes 0.
    m_selectedSeasonIndex = std::clamp<qsizetype>(m_selectedSeasonIndex, 0, m_seasons.size() - 1);
    m_visibleEpisodes = m_seasons.at(m_selectedSeasonIndex).episodes();
}

bool SeriesDetailController::primeFromCache()
{
    const auto bundle = m_repository.peekSeriesBundle(m_id);
    if (!bundle)
        return false;
    // Peeked before anything is applied, so a miss here neither changes the page nor registers the
    // series.
    const auto related = m_repository.peekVideoRelated(bundle->series.id());
    if (!related)
        return false;
    m_related = *related;
    apply(*bundle);
    return true;
}

QCoro::Task<void> SeriesDetailController::loadInternal(LoadTicket ticket)
{
    QCoro::Task<SeriesBundle> fetch = m_repository.fetchSeriesBundle(m_id);
    const SeriesBundle bundle = co_await std::move(fetch);
    // Checked before apply, which would otherwise also register seasons from an outdated load.
    if (!ticket.current())
        co_return;
    apply(bundle);
    // Shows the seasons while the related videos are still being fetched.
    notify();
    QCoro::Task<QList<MediaItem>> related = m_repository.fetchVideoRelated(bundle.series);
    QList<MediaItem> items = co_await std::move(related);
    if (ticket.current())
        m_related = std::move(items);
}

void SeriesDetailController::selectSeason(qsizetype index)
{
    m_selectedSeasonIndex = index;
    project();
    notify();
}

QList<MediaItem> SeriesDetailController::seasonPlayQueue(qsizetype seasonIndex) const
{
    // The namespace is needed: inside the class the plain name finds this member and hides the
    // free function.
    return zel::seasonPlayQueue(SeriesDetail(m_id, m_seasons), m_series, seasonIndex);
}

std::optional<SeriesPlayRequest> SeriesDetailController::playFromStartRequest(const EpisodePredicate &isCompleted)
{
    if (m_seasons.isEmpty() || m_seasons.first().episodes().isEmpty())
        return std::nullopt;
    // Selects the first season so that the page shows the episodes about to play; this notifies
    // even if it was already selected.
    selectSeason(0);
    const QList<Episode> &episodes = m_seasons.first().episodes();
    const auto firstOpen = std::find_if(episodes.cbegin(), episodes.cend(),
                                        [&isCompleted](const Episode &episode) { return !isCompleted(episode.id()); });
    // With the first two episodes completed and the third not, start is 2; with all completed,
    // find_if returns the end and start is 0.
    const qsizetype start = firstOpen == episodes.cend() ? 0 : firstOpen - episodes.cbegin();
    return SeriesPlayRequest{seasonPlayQueue(0), start};
}

std::optional<SeriesPlayRequest> SeriesDetailController::playRequestForEpisode(const Episode &episode)
{
    for (qsizetype season = 0; season < m_seasons.size(); ++season) {
        const QList<Episode> &episodes = m_seasons.at(season).episodes();
        for (qsizetype i = 0; i < episodes.size(); ++i) {
            // Episodes are matched by id across the seasons in order, so the first match wins if
            // an id occurs twice.
            if (episodes.at(i).id() != episode.id())
                continue;
            // Skips a needless notification when the season is already showing.
            if (season != m_selectedSeasonIndex)
                selectSeason(season);
            return SeriesPlayRequest{seasonPlayQueue(season), i};
        }
    }
    return std::nullopt;
}

std::optional<ResumableEpisode> SeriesDetailController::firstResumable(const EpisodePredicate &isResumable) const
{
    // Goes by season order, then episode order, so the earliest match is returned rather than the
    // one watched last.
    for (const Season &season : m_seasons) {
        for (const Episode &episode : season.episodes()) {
            if (isResumable(episode.id()))
                return ResumableEpisode{episode, season.number()};
        }
    }
    return std::nullopt;
}

}

/*
 * Fetches the series of an episode that locateEpisode does not find and registers it, so that the
 * next lookup succeeds. Each instance keeps its own set of tried ids, while the registered series
 * are shared by the process. The process instance reads the installed fetch at every call, so the
 * fetch may be wired after the instance was created.
 */
#include "LiveEpisodeAdjacency.h"

#include "SeriesNavigation.h"
#include "base/ProcessServices.h"

#include <exception>

namespace zel {
namespace {

// Not owned: whoever installs it keeps it alive until it is replaced or reset.
LiveEpisodeAdjacency *g_adjacencyOverride = nullptr;

LiveEpisodeAdjacency::SeriesFetch &installedSeriesFetch()
{
    return ProcessServices::get([] { return std::make_unique<LiveEpisodeAdjacency::SeriesFetch>(); });
}

QCoro::Task<std::optional<SeriesDetail>> noSeriesFetched(QString)
{
    co_return std::nullopt;
}

}

QCoro::Task<bool> LiveEpisodeAdjacency::ensureLocatable(QString episodeId)
{
    if (locateEpisode(episodeId))
        co_return true;
    if (m_tried.contains(episodeId))
        co_return false;
    // Noted before the wait, so a second call for the same episode during the fetch answers false
    // and starts no second request.
    m_tried.insert(episodeId);
    try {
        auto fetching = m_fetch(episodeId);
        const std::optional<SeriesDetail> series = co_await std::move(fetching);
        if (!series || series->seasons().isEmpty())
            co_return false;
        registerLiveSeries(*series);
        // Looked up again because the fetched series may not contain the episode.
        co_return locateEpisode(episodeId).has_value();
    } catch (const std::exception &) {
        // Only an exception makes the id eligible for another try; a missing series or one without
        // seasons leaves it noted.
        m_tried.remove(episodeId);
        co_return false;
    }
}

LiveEpisodeAdjacency &appEpisodeAdjacency()
{
    if (g_adjacencyOverride)
        return *g_adjacencyOverride;
    return ProcessServices::get([] {
        return std::make_unique<LiveEpisodeAdjacency>([](const QString &episodeId) {
            const LiveEpisodeAdjacency::SeriesFetch &fetch = installedSeriesFetch();
            return fetch ? fetch(episodeId) : noSeriesFetched(episodeId);
        });
    });
}

void setAppEpisodeAdjacency(LiveEpisodeAdjacency *adjacency) { g_adjacencyOverride = adjacency; }

void wireEpisodeSeriesFetch(LiveEpisodeAdjacency::SeriesFetch fetch) { installedSeriesFetch() = std::move(fetch); }

}

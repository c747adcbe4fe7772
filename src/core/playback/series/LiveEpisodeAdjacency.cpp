#include "LiveEpisodeAdjacency.h"

#include "SeriesNavigation.h"

#include <exception>

namespace zel {

QCoro::Task<bool> LiveEpisodeAdjacency::ensureLocatable(QString episodeId)
{
    if (locateEpisode(episodeId))
        co_return true;
    if (m_tried.contains(episodeId))
        co_return false;
    m_tried.insert(episodeId);
    try {
        auto fetching = m_fetch(episodeId);
        const std::optional<SeriesDetail> series = co_await std::move(fetching);
        if (!series || series->seasons().isEmpty())
            co_return false;
        registerLiveSeries(*series);
        co_return locateEpisode(episodeId).has_value();
    } catch (const std::exception &) {
        m_tried.remove(episodeId);
        co_return false;
    }
}

}

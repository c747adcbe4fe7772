#pragma once

#include "core/models/SeriesDetail.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace zel {

// Makes an episode the sample series do not hold locatable by fetching its series from
// the server once. A series that comes back empty is not asked for again; a failed fetch
// is tried again on the next call.
class LiveEpisodeAdjacency {
public:
    // The series holding an episode id, or none.
    using SeriesFetch = std::function<QCoro::Task<std::optional<SeriesDetail>>(const QString &episodeId)>;

    explicit LiveEpisodeAdjacency(SeriesFetch fetch) : m_fetch(std::move(fetch)) {}

    QCoro::Task<bool> ensureLocatable(QString episodeId);

private:
    SeriesFetch m_fetch;
    QSet<QString> m_tried;
};

// The player's adjacency, created on first use over the fetch start-up installs (until
// then no series is fetched). Tests install their own; nullptr restores the process one.
LiveEpisodeAdjacency &appEpisodeAdjacency();
void setAppEpisodeAdjacency(LiveEpisodeAdjacency *adjacency);
void wireEpisodeSeriesFetch(LiveEpisodeAdjacency::SeriesFetch fetch);

}

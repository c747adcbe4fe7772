#pragma once

#include "core/models/SeriesDetail.h"

#include <QCoroTask>
#include <optional>

namespace zel {

// Finds the series of an episode opened outside its series page, so that the player
// can offer the next and previous episode.
class EpisodeAdjacencyClient {
public:
    // GET "/episode/<id>", then the series bundle of its "series_id" from the process's
    // detail repository. Nothing when the episode has no series id, the series has no
    // seasons, the service answers 404 or the sample catalogue lacks the series; other
    // failures propagate.
    static QCoro::Task<std::optional<SeriesDetail>> seriesForEpisode(QString episodeId);
};

}

/*
 * Goes from an episode id to its series in two steps: the episode body gives the series id, and
 * the detail repository gives the bundle. The series item is registered before the seasons are
 * returned.
 */
#include "EpisodeAdjacencyClient.h"

#include "AppDetailRepository.h"
#include "DetailRepository.h"
#include "MissingTitleException.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/network/ApiClient.h"
#include "core/network/ApiException.h"
#include "core/network/PathSegment.h"

namespace zel {

QCoro::Task<std::optional<SeriesDetail>> EpisodeAdjacencyClient::seriesForEpisode(QString episodeId)
{
    std::optional<SeriesBundle> bundle;
    try {
        QCoro::Task<QJsonObject> request = appApiClient().get(QStringLiteral("/episode/") + pathSegment(episodeId));
        const QJsonObject episode = co_await std::move(request);
        const QJsonValue seriesId = episode.value(QLatin1StringView("series_id"));
        if (!seriesId.isString() || seriesId.toString().isEmpty())
            co_return std::nullopt;
        QCoro::Task<SeriesBundle> fetch = detailRepositoryOrSample().fetchSeriesBundle(seriesId.toString());
        bundle = co_await std::move(fetch);
    } catch (const ApiException &e) {
        // After a 404 the bundle is still unset, so control reaches the empty check below.
        if (e.statusCode() != 404)
            throw;
    } catch (const MissingTitleException &) {
    }
    if (!bundle || bundle->seasons.isEmpty())
        co_return std::nullopt;
    // The result carries only the id and seasons, so the item itself goes to the registry.
    mediaItemRegistry().registerItem(bundle->series);
    co_return SeriesDetail(bundle->series.id(), bundle->seasons);
}

}

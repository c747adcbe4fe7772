/*
 * Fetches a recommendation bucket by name and gives access to the repository the process uses. The
 * free functions at the end work on a single ServiceSlot reached through ProcessServices, so
 * installing and looking up meet in the same place.
 */
#include "RemoteRecommendationsRepository.h"

#include "CatalogueItemMapper.h"
#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/network/PathSegment.h"
#include "core/utils/ServiceSlot.h"

namespace zel {
namespace {

ServiceSlot<RemoteRecommendationsRepository> &recommendationsSlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<RemoteRecommendationsRepository>>(); });
}

}

QCoro::Task<QList<MediaItem>> RemoteRecommendationsRepository::fetchBucket(const QString &bucket) const
{
    QCoro::Task<QJsonObject> request = m_client.get(QStringLiteral("/recommendations/") + pathSegment(bucket));
    const QJsonObject response = co_await std::move(request);
    // A response without "items" gives an empty list; a value that is neither null nor a list
    // throws FormatException.
    co_return mediaItemListFromJson(response.value(QLatin1StringView("items")));
}

RemoteRecommendationsRepository *appRecommendationsRepository() { return recommendationsSlot().get(); }

void initAppRecommendationsRepository()
{
    recommendationsSlot().fillOnce([] { return std::make_unique<RemoteRecommendationsRepository>(appApiClient()); });
}

void setAppRecommendationsRepository(RemoteRecommendationsRepository *repository)
{
    recommendationsSlot().set(repository);
}

}

/*
 * Turns a title's id into a GET for its related items and maps the "items" value of the answer to
 * a MediaItem list. Both fetches share one path builder and one mapper and differ in what a failed
 * request means to the caller. A process-wide slot holds the repository, which keeps only a
 * reference to the app's ApiClient, so that client must outlive it.
 */
#include "RemoteRelatedRepository.h"

#include "base/AppException.h"
#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/network/PathSegment.h"
#include "core/utils/ServiceSlot.h"
#include "features/home/data/CatalogueItemMapper.h"

#include <QDebug>

namespace zel {
namespace {

ServiceSlot<RemoteRelatedRepository> &relatedRepositorySlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<RemoteRelatedRepository>>(); });
}

// For id "m1", limit 12 and strategy "related" this gives
// "/media/m1/related?strategy=related&limit=12".
QString relatedPath(const QString &id, int limit, const QString &strategy)
{
    // Joined, not formatted: an encoded id holds "%" sequences that arg() would replace.
    return QStringLiteral("/media/") + pathSegment(id) + QStringLiteral("/related?strategy=") + queryValue(strategy)
        + QStringLiteral("&limit=") + QString::number(limit);
}

}

QCoro::Task<QList<MediaItem>> RemoteRelatedRepository::fetchRelated(QString id, int limit, QString strategy) const
{
    // A title not known yet has nothing related; "/media//related" names nothing.
    if (id.isEmpty())
        co_return QList<MediaItem>();
    QCoro::Task<QJsonObject> request = m_client.get(relatedPath(id, limit, strategy));
    const QJsonObject body = co_await std::move(request);
    co_return mediaItemListFromJson(body.value(QLatin1StringView("items")));
}

QCoro::Task<QList<MediaItem>> RemoteRelatedRepository::relatedTo(QString id, int limit, QString strategy) const
{
    if (id.isEmpty())
        co_return QList<MediaItem>();
    QJsonObject body;
    // Only the request is inside the try. The mapping stays after it, so an "items" value of the
    // wrong type reaches the caller instead of passing for an empty answer.
    try {
        QCoro::Task<QJsonObject> request = m_client.get(relatedPath(id, limit, strategy));
        body = co_await std::move(request);
    } catch (const AppException &e) {
        qDebug() << "related items unavailable:" << e.text();
        co_return QList<MediaItem>();
    }
    co_return mediaItemListFromJson(body.value(QLatin1StringView("items")));
}

RemoteRelatedRepository *appRelatedRepository() { return relatedRepositorySlot().get(); }

void initAppRelatedRepository()
{
    relatedRepositorySlot().fillOnce([] { return std::make_unique<RemoteRelatedRepository>(appApiClient()); });
}

void setAppRelatedRepository(RemoteRelatedRepository *repository) { relatedRepositorySlot().set(repository); }

}

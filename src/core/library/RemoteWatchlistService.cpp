/*
 * Talks to the "/watchlist" endpoints and turns their JSON records into MediaItem values. Reading
 * goes through listServerRecords for the records and mapServerRecords for the conversion; adding
 * puts its single answer through the same watchlistItemFromJson, so both give items built alike.
 * The functions at the end share one process-wide slot, which the initialiser fills and the setter
 * can override.
 */
#include "RemoteWatchlistService.h"

#include "ServerRecordList.h"
#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/network/PathSegment.h"
#include "core/utils/ServiceSlot.h"
#include "core/utils/StableHash.h"

namespace zel {
namespace {

ServiceSlot<RemoteWatchlistService> &watchlistSlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<RemoteWatchlistService>>(); });
}

}

MediaItem watchlistItemFromJson(const QJsonObject &json)
{
    const QString id = recordText(json, QLatin1StringView("id"));
    const QString artworkUrl = recordText(json, QLatin1StringView("artwork_url"));
    // The art seed is computed from the id alone, so a title gets the same seed from a list and
    // from the answer to an add. recordText gives empty text for a missing address, and that is
    // stored as no address at all.
    return MediaItem(MediaItem::Fields{
        .id = id,
        .title = recordText(json, QLatin1StringView("title")),
        .subtitle = recordText(json, QLatin1StringView("subtitle")),
        .kind = recordText(json, QLatin1StringView("type")) == QLatin1String("series") ? MediaKind::series
                                                                                          : MediaKind::movie,
        .artSeed = stableStringHash(id),
        .artworkUrl = artworkUrl.isEmpty() ? std::nullopt : std::optional(artworkUrl),
    });
}

RemoteWatchlistService::RemoteWatchlistService(ApiClient &client) : m_client(client) {}

QCoro::Task<QList<MediaItem>> RemoteWatchlistService::list()
{
    auto records = listServerRecords(m_client, QStringLiteral("/watchlist"));
    co_return mapServerRecords(co_await std::move(records), watchlistItemFromJson);
}

QCoro::Task<MediaItem> RemoteWatchlistService::add(QString mediaId, MediaKind kind)
{
    const QJsonObject body{{QStringLiteral("media_id"), mediaId},
                           {QStringLiteral("type"), kind == MediaKind::series ? QStringLiteral("series") : QStringLiteral("movie")}};
    auto request = m_client.post(QStringLiteral("/watchlist"), body, true);
    // The answer object itself is read as the saved title, so its fields have to stand at the top
    // level.
    co_return watchlistItemFromJson(co_await std::move(request));
}

QCoro::Task<void> RemoteWatchlistService::remove(QString mediaId)
{
    // The id becomes one part of the path, so it goes through pathSegment first; a raw "/" or "?"
    // in it would address something else.
    auto request = m_client.deleteResource(QStringLiteral("/watchlist/") + pathSegment(mediaId));
    co_await std::move(request);
}

RemoteWatchlistService *appWatchlistRepository() { return watchlistSlot().get(); }

QCoro::Task<void> initAppWatchlistRepository()
{
    watchlistSlot().fillOnce([] { return std::make_unique<RemoteWatchlistService>(appApiClient()); });
    co_return;
}

void setAppWatchlistRepository(RemoteWatchlistService *service) { watchlistSlot().set(service); }

}

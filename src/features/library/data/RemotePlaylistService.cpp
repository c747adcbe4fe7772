#include "RemotePlaylistService.h"

#include "base/ProcessServices.h"
#include "core/library/ServerRecordList.h"
#include "core/models/JsonFields.h"
#include "core/network/ApiClient.h"
#include "core/network/PathSegment.h"
#include "core/utils/ServiceSlot.h"

namespace zel {
namespace {

constexpr QLatin1StringView kItems("items");

ServiceSlot<RemotePlaylistService> &playlistSlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<RemotePlaylistService>>(); });
}

QString playlistPath(const QString &playlistId)
{
    return QStringLiteral("/playlists/") + pathSegment(playlistId);
}

PlaylistItemMeta itemMetaFromJson(const QJsonObject &json)
{
    const QString refId = json::optionalString(json, QLatin1StringView("ref_id")).value_or(QString());
    if (refId.isEmpty())
        throw FormatException(QStringLiteral("\"ref_id\" is missing or empty"));
    const auto kind = json::optionalString(json, QLatin1StringView("kind"));
    auto artworkUrl = json::optionalString(json, QLatin1StringView("artwork_url"));
    if (artworkUrl && artworkUrl->isEmpty())
        artworkUrl.reset();
    return PlaylistItemMeta{
        .refId = refId,
        .kind = kind == QLatin1String("video") ? MediaKind::movie : MediaKind::song,
        .title = json::optionalString(json, QLatin1StringView("title")).value_or(QString()),
        .subtitle = json::optionalString(json, QLatin1StringView("subtitle")).value_or(QString()),
        .artworkUrl = std::move(artworkUrl),
        .durationMs = json::optionalInteger(json, QLatin1StringView("duration_ms")),
    };
}

}

Playlist playlistFromServerJson(const QJsonObject &json)
{
    QStringList itemIds;
    const QJsonArray ids = json.value(QLatin1StringView("item_ids")).toArray();
    for (const QJsonValue &id : ids) {
        if (id.isString())
            itemIds << id.toString();
    }
    return Playlist(recordText(json, QLatin1StringView("id")), recordText(json, QLatin1StringView("name")),
                    std::move(itemIds), json::decodeRecords(json.value(kItems).toArray(), kItems, itemMetaFromJson));
}

RemotePlaylistService::RemotePlaylistService(ApiClient &client) : m_client(client) {}

QCoro::Task<Playlist> RemotePlaylistService::create(QString name)
{
    auto request = m_client.post(QStringLiteral("/playlists"), QJsonObject{{QStringLiteral("name"), name}}, true);
    co_return playlistFromServerJson(co_await std::move(request));
}

QCoro::Task<QList<Playlist>> RemotePlaylistService::list()
{
    auto records = listServerRecords(m_client, QStringLiteral("/playlists"));
    co_return mapServerRecords(co_await std::move(records), playlistFromServerJson);
}

QCoro::Task<Playlist> RemotePlaylistService::addItem(QString playlistId, QString mediaId)
{
    auto request = m_client.post(playlistPath(playlistId) + QStringLiteral("/items"),
                                 QJsonObject{{QStringLiteral("ref_id"), mediaId}}, true);
    co_return playlistFromServerJson(co_await std::move(request));
}

QCoro::Task<void> RemotePlaylistService::removeItem(QString playlistId, QString mediaId)
{
    auto request = m_client.deleteResource(playlistPath(playlistId) + QStringLiteral("/items/") + pathSegment(mediaId));
    co_await std::move(request);
}

QCoro::Task<Playlist> RemotePlaylistService::rename(QString playlistId, QString name)
{
    auto request = m_client.post(playlistPath(playlistId) + QStringLiteral("/rename"),
                                 QJsonObject{{QStringLiteral("name"), name}}, true);
    co_return playlistFromServerJson(co_await std::move(request));
}

QCoro::Task<void> RemotePlaylistService::deletePlaylist(QString playlistId)
{
    auto request = m_client.deleteResource(playlistPath(playlistId));
    co_await std::move(request);
}

RemotePlaylistService *appPlaylistRepository() { return playlistSlot().get(); }

QCoro::Task<void> initAppPlaylistRepository()
{
    playlistSlot().fillOnce([] { return std::make_unique<RemotePlaylistService>(appApiClient()); });
    co_return;
}

void setAppPlaylistRepository(RemotePlaylistService *service) { playlistSlot().set(service); }

}

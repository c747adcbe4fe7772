#include "RemotePlaylistService.h"

#include "core/models/JsonFields.h"
#include "core/network/ApiClient.h"
#include "core/network/PathSegment.h"

#include <memory>

namespace zel {
namespace {

constexpr QLatin1StringView kItems("items");

std::unique_ptr<RemotePlaylistService> &installed()
{
    static std::unique_ptr<RemotePlaylistService> service;
    return service;
}

RemotePlaylistService *g_override = nullptr;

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

QString textOrEmpty(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? value.toString() : QString();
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
    return Playlist(textOrEmpty(json, QLatin1StringView("id")), textOrEmpty(json, QLatin1StringView("name")),
                    std::move(itemIds), json::decodeRecords(json.value(kItems).toArray(), kItems, itemMetaFromJson));
}

RemotePlaylistService::RemotePlaylistService(ApiClient &client) : m_client(client) {}

QCoro::Task<Playlist> RemotePlaylistService::create(QString name)
{
    auto request = m_client.post(QStringLiteral("/playlists"), QJsonObject{{QStringLiteral("name"), name}}, true);
    co_return playlistFromServerJson(co_await std::move(request));
}

QCoro::Task<Playlist> RemotePlaylistService::addItem(QString playlistId, QString mediaId)
{
    auto request = m_client.post(QStringLiteral("/playlists/") + pathSegment(playlistId) + QStringLiteral("/items"),
                                 QJsonObject{{QStringLiteral("ref_id"), mediaId}}, true);
    co_return playlistFromServerJson(co_await std::move(request));
}

RemotePlaylistService *appPlaylistRepository()
{
    return g_override ? g_override : installed().get();
}

QCoro::Task<void> initAppPlaylistRepository()
{
    if (!installed())
        installed() = std::make_unique<RemotePlaylistService>(appApiClient());
    co_return;
}

void setAppPlaylistRepository(RemotePlaylistService *service) { g_override = service; }

}

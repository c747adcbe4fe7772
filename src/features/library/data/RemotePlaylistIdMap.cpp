#include "RemotePlaylistIdMap.h"

#include "base/ProcessServices.h"
#include "core/storage/KeyValueStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zel {
namespace {

RemotePlaylistIdMap *g_override = nullptr;

}

RemotePlaylistIdMap::RemotePlaylistIdMap(KeyValueStore &preferences) : m_preferences(preferences) {}

QHash<QString, QString> &RemotePlaylistIdMap::entriesOf(const QString &profileId)
{
    // Held by the stored key, which names the account too: another account's profile
    // with the same id has its own map.
    const QString key = keyFor(profileId);
    if (const auto cached = m_profiles.find(key); cached != m_profiles.end())
        return *cached;
    QHash<QString, QString> &entries = m_profiles[key];
    const auto stored = m_preferences.getString(key);
    if (!stored)
        return entries;
    const QJsonObject object = QJsonDocument::fromJson(stored->toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            entries.insert(it.key(), it.value().toString());
    }
    return entries;
}

std::optional<QString> RemotePlaylistIdMap::get(const QString &profileId, const QString &localId)
{
    const QHash<QString, QString> &entries = entriesOf(profileId);
    if (const auto found = entries.constFind(localId); found != entries.cend())
        return *found;
    return std::nullopt;
}

void RemotePlaylistIdMap::set(const QString &profileId, const QString &localId, const QString &serverId)
{
    QHash<QString, QString> &entries = entriesOf(profileId);
    entries.insert(localId, serverId);
    QJsonObject object;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        object.insert(it.key(), it.value());
    m_preferences.setString(keyFor(profileId), QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

QSet<QString> RemotePlaylistIdMap::mappedRemoteIds(const QString &profileId)
{
    const QHash<QString, QString> &entries = entriesOf(profileId);
    return QSet<QString>(entries.cbegin(), entries.cend());
}

RemotePlaylistIdMap &remotePlaylistIdMap()
{
    if (g_override)
        return *g_override;
    return ProcessServices::get([] { return std::make_unique<RemotePlaylistIdMap>(appPreferences()); });
}

void setRemotePlaylistIdMap(RemotePlaylistIdMap *map) { g_override = map; }

}

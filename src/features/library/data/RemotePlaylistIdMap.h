#pragma once

#include "core/storage/ProfileStoreKey.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace zel {

class KeyValueStore;

// Which server playlist mirrors which local one, per viewer profile, kept under
// "playlist_remote_ids." and the account's profile (profileStoreKey) as a JSON object of
// local id to server id.
// A profile's map is read once and then served from memory; every change writes the
// whole map back.
class RemotePlaylistIdMap {
public:
    static QString keyFor(const QString &profileId) { return profileStoreKey(QStringLiteral("playlist_remote_ids."), profileId); }

    // The store must outlive the map.
    explicit RemotePlaylistIdMap(KeyValueStore &preferences);

    std::optional<QString> get(const QString &profileId, const QString &localId);
    void set(const QString &profileId, const QString &localId, const QString &serverId);
    // Every server id the profile's map holds.
    QSet<QString> mappedRemoteIds(const QString &profileId);

private:
    QHash<QString, QString> &entriesOf(const QString &profileId);

    KeyValueStore &m_preferences;
    QHash<QString, QHash<QString, QString>> m_profiles; // by stored key
};

// The process's map, over appPreferences() as it is at first use. Tests install their
// own; nullptr restores the process one.
RemotePlaylistIdMap &remotePlaylistIdMap();
void setRemotePlaylistIdMap(RemotePlaylistIdMap *map);

}

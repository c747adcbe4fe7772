#pragma once

#include "base/ChangeNotifier.h"
#include "Playlist.h"
#include "core/storage/ProfileStoreKey.h"

#include <QList>
#include <optional>

namespace zel {

class KeyValueStore;

// The local playlists of the active viewer profile. Each profile's set is kept in the
// preferences store under "playlists." and the account's profile (profileStoreKey) and is
// loaded again whenever
// the active profile changes. Every change notifies once, then writes the profile's
// set; until hydrate() has given the service its store, changes stay in memory only.
class PlaylistService : public ChangeNotifier {
    Q_OBJECT
public:
    static QString keyFor(const QString &profileId) { return profileStoreKey(QStringLiteral("playlists."), profileId); }

    // Loads the profile's set from the store and keeps the store. The first call also
    // starts following the active profile. Notifies.
    void hydrate(KeyValueStore &preferences, const QString &profileId);
    // Loads the active profile's set again, as another account signed in or out sees
    // its own. Notifies.
    void reload();

    // A snapshot in creation order.
    QList<Playlist> playlists() const { return m_playlists; }
    std::optional<Playlist> byId(const QString &playlistId) const;

    // A new empty playlist "pl" + the next number, appended; the name is kept as given.
    Playlist create(const QString &name);
    // Appends the media id; nothing happens (no notification, no write) when there is
    // no such playlist or it already holds the id.
    void addItem(const QString &playlistId, const QString &mediaId);
    // Removes every occurrence of the media id from the playlist.
    void removeItem(const QString &playlistId, const QString &mediaId);
    void rename(const QString &playlistId, const QString &name);
    // Removes every playlist with the id ("delete" is taken by the language).
    void deletePlaylist(const QString &playlistId);

private:
    void load(const QString &profileId);
    void commit();
    qsizetype indexOf(const QString &playlistId) const;

    KeyValueStore *m_preferences = nullptr;
    std::optional<QString> m_profileId;
    QList<Playlist> m_playlists;
    qint64 m_nextId = 1;
    bool m_followsActiveProfile = false;
};

// The process's playlist service, created empty on first use. Tests install their own;
// nullptr restores the process one.
PlaylistService &demoPlaylistService();
void setDemoPlaylistService(PlaylistService *service);

}

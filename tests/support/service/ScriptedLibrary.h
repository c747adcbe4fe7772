#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace zel::test {

class ScriptedService;
struct RecordedRequest;
struct ScriptedResponse;

// The account's library on the scripted service: its likes (GET "/library?type=<type>",
// POST "/library" with "type" and "ref_id", DELETE "/library/<ref id>") and its
// playlists (GET "/playlists", POST "/playlists" with a "name", POST
// "/playlists/<id>/items" with a "ref_id"). Records carry the titles the catalogue
// gives their ids. Registers its routes on the service, which must outlive it.
class ScriptedLibrary {
public:
    explicit ScriptedLibrary(ScriptedService &service);

    // The liked records, oldest first: "type", "ref_id", "title".
    const QJsonArray &likes() const { return m_likes; }
    // The playlists on the service, oldest first, as it lists them.
    QJsonArray playlists() const;

private:
    struct ServerPlaylist {
        QString id;
        QString name;
        QStringList itemIds;
    };

    ScriptedResponse likesAnswer(const RecordedRequest &request);
    ScriptedResponse like(const RecordedRequest &request);
    ScriptedResponse playlistsAnswer(const RecordedRequest &request);
    ScriptedResponse addToPlaylist(qsizetype index, const RecordedRequest &request);
    QJsonObject playlistJson(const ServerPlaylist &playlist) const;

    ScriptedService &m_service;
    QJsonArray m_likes;
    QList<ServerPlaylist> m_playlists;
};

}

/*
 * Keeps likes and playlists in memory and answers for them in JSON. The constructor opens two
 * fixed paths, where POST adds and other methods list; a new like or playlist then registers a
 * path of its own, for removing the like or adding items to the playlist. Those handlers change
 * the same lists that likes() and playlists() report, so a test sees the change once the request
 * is handled. They hold a pointer to this object, which must not move or go away while requests
 * can arrive.
 */
#include "ScriptedLibrary.h"

#include "ScriptedService.h"

#include <QJsonDocument>

namespace zel::test {
namespace {

QByteArray jsonBody(const QJsonObject &json) { return QJsonDocument(json).toJson(QJsonDocument::Compact); }

QJsonObject requestJson(const RecordedRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

}

ScriptedLibrary::ScriptedLibrary(ScriptedService &service) : m_service(service)
{
    using Access = ScriptedService::Access;
    service.route("/library", Access::account, [this](const RecordedRequest &request) {
        return request.method == "POST" ? like(request) : likesAnswer(request);
    });
    service.route("/playlists", Access::account, [this](const RecordedRequest &request) { return playlistsAnswer(request); });
}

ScriptedResponse ScriptedLibrary::likesAnswer(const RecordedRequest &request)
{
    // Without a type in the query this is empty, and then only records stored without a type
    // match.
    const QString type = request.query().queryItemValue(QStringLiteral("type"));
    QJsonArray items;
    for (const QJsonValue &record : std::as_const(m_likes)) {
        if (record.toObject().value("type").toString() == type)
            items.append(record);
    }
    return ScriptedResponse::json(jsonBody({{"items", items}}));
}

ScriptedResponse ScriptedLibrary::like(const RecordedRequest &request)
{
    const QJsonObject body = requestJson(request);
    const QString refId = body.value("ref_id").toString();
    if (refId.isEmpty())
        return ScriptedResponse::json(R"({"message":"ref_id is required."})", 422);
    const QJsonObject record{{"type", body.value("type").toString()},
                             {"ref_id", refId},
                             {"title", m_service.catalogue().nameOf(refId)}};
    // The ref_id alone decides whether a like is known, whatever its type. A repeat adds neither a
    // record nor a route, but is still answered with 201.
    const bool known = std::any_of(m_likes.cbegin(), m_likes.cend(),
                                   [&](const QJsonValue &liked) { return liked.toObject().value("ref_id") == refId; });
    if (!known) {
        m_likes.append(record);
        m_service.route("/library/" + refId.toUtf8(), ScriptedService::Access::account, [this, refId](const RecordedRequest &) {
            // Going from the end keeps the positions still to be visited unchanged when a record
            // is removed. If nothing matches, as on a second removal, the answer is 204 all the
            // same.
            for (qsizetype i = m_likes.size() - 1; i >= 0; --i) {
                if (m_likes.at(i).toObject().value("ref_id").toString() == refId)
                    m_likes.removeAt(i);
            }
            return ScriptedResponse::withStatus(204);
        });
    }
    return ScriptedResponse::json(jsonBody(record), 201);
}

ScriptedResponse ScriptedLibrary::playlistsAnswer(const RecordedRequest &request)
{
    if (request.method != "POST")
        return ScriptedResponse::json(jsonBody({{"items", playlists()}}));
    const QString name = requestJson(request).value("name").toString();
    // Trimming serves only this check: a name of blanks is refused, while " Mix " is stored with
    // its spaces.
    if (name.trimmed().isEmpty())
        return ScriptedResponse::json(R"({"message":"name is required."})", 422);
    // Taken before the append, so it is the position of the new playlist: the first has index 0
    // and id "sp1". The handler below captures the index and not a reference, because a later
    // append may move the elements; the index stays right as playlists are only ever appended.
    const qsizetype index = m_playlists.size();
    m_playlists.append({QStringLiteral("sp%1").arg(index + 1), name, {}});
    m_service.route("/playlists/" + m_playlists.last().id.toUtf8() + "/items", ScriptedService::Access::account,
                    [this, index](const RecordedRequest &added) { return addToPlaylist(index, added); });
    return ScriptedResponse::json(jsonBody(playlistJson(m_playlists.last())), 201);
}

ScriptedResponse ScriptedLibrary::addToPlaylist(qsizetype index, const RecordedRequest &request)
{
    ServerPlaylist &playlist = m_playlists[index];
    const QString refId = requestJson(request).value("ref_id").toString();
    if (refId.isEmpty())
        return ScriptedResponse::json(R"({"message":"ref_id is required."})", 422);
    // Adding an id the playlist already holds changes nothing and is answered like a first
    // addition.
    if (!playlist.itemIds.contains(refId))
        playlist.itemIds.append(refId);
    return ScriptedResponse::json(jsonBody(playlistJson(playlist)));
}

QJsonArray ScriptedLibrary::playlists() const
{
    QJsonArray list;
    for (const ServerPlaylist &playlist : m_playlists)
        list.append(playlistJson(playlist));
    return list;
}

QJsonObject ScriptedLibrary::playlistJson(const ServerPlaylist &playlist) const
{
    QJsonArray items;
    for (const QString &id : playlist.itemIds)
        items.append(QJsonObject{{"ref_id", id}, {"kind", "audio"}, {"title", m_service.catalogue().nameOf(id)}});
    return {{"id", playlist.id}, {"name", playlist.name}, {"item_ids", QJsonArray::fromStringList(playlist.itemIds)}, {"items", items}};
}

}

#pragma once

#include "core/models/MediaKind.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zel {

// Display data of one item of a server playlist; local playlists carry none.
struct PlaylistItemMeta {
    QString refId; // the media id, never empty
    MediaKind kind = MediaKind::song;
    QString title;
    QString subtitle;
    std::optional<QString> artworkUrl;
    std::optional<qint64> durationMs;

    bool operator==(const PlaylistItemMeta &) const = default;
};

// A viewer's playlist: its media ids in the order they were added. A local playlist's
// id is "pl" followed by a number; a playlist known only to the server has the
// server's id.
class Playlist {
public:
    Playlist(QString id, QString name, QStringList itemIds = {}, QList<PlaylistItemMeta> itemMeta = {});

    // The stored form: "id" and "name" must be text and "itemIds" an array (a
    // FormatException otherwise); an element of "itemIds" that is not text is left out.
    static Playlist fromJson(const QJsonObject &json);
    // "id", "name" and "itemIds"; item metadata is never stored.
    QJsonObject toJson() const;

    // Replaces the name and/or the item ids; keeps the id and the item metadata.
    Playlist copyWith(std::optional<QString> name, std::optional<QStringList> itemIds = std::nullopt) const;

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QStringList &itemIds() const { return m_itemIds; }
    const QList<PlaylistItemMeta> &itemMeta() const { return m_itemMeta; }

    bool operator==(const Playlist &) const = default;

private:
    QString m_id;
    QString m_name;
    QStringList m_itemIds;
    QList<PlaylistItemMeta> m_itemMeta;
};

}

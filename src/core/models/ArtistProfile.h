/*
 * Holds an artist's id, biography, listener count and two ordered id lists as a value that has
 * getters but no setters. It can be written to JSON, rebuilt from it, compared and hashed.
 */
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zel {

// The artist page record of the built-in catalogue and of the detail cache.
class ArtistProfile {
public:
    ArtistProfile(QString artistItemId, QString bio, qint64 listeners, QStringList topSongIds, QStringList albumIds)
        : m_artistItemId(std::move(artistItemId)), m_bio(std::move(bio)), m_listeners(listeners),
          m_topSongIds(std::move(topSongIds)), m_albumIds(std::move(albumIds))
    {
    }

    // Every key is required; throws FormatException otherwise.
    static ArtistProfile fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // The text and list getters return references into this object, so they must not outlive it.
    const QString &artistItemId() const { return m_artistItemId; }
    const QString &bio() const { return m_bio; }
    qint64 listeners() const { return m_listeners; }
    const QStringList &topSongIds() const { return m_topSongIds; }
    const QStringList &albumIds() const { return m_albumIds; }

    // Compares field by field, the lists in order: songs "a", "b" differ from "b", "a".
    bool operator==(const ArtistProfile &) const = default;

private:
    QString m_artistItemId;
    QString m_bio;
    qint64 m_listeners = 0;
    QStringList m_topSongIds;
    QStringList m_albumIds;
};

size_t qHash(const ArtistProfile &profile, size_t seed = 0);

}

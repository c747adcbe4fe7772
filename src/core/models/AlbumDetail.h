#pragma once

#include <QString>
#include <QStringList>

namespace zel {

// An album of the built-in catalogue and the ordered ids of its tracks.
class AlbumDetail {
public:
    AlbumDetail(QString albumId, QStringList trackIds) : m_albumId(std::move(albumId)), m_trackIds(std::move(trackIds))
    {
    }

    const QString &albumId() const { return m_albumId; }
    const QStringList &trackIds() const { return m_trackIds; }

    bool operator==(const AlbumDetail &) const = default;

private:
    QString m_albumId;
    QStringList m_trackIds;
};

inline size_t qHash(const AlbumDetail &album, size_t seed = 0)
{
    return qHashMulti(seed, album.albumId(), album.trackIds());
}

}

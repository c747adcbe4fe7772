/*
 * Holds what the album page shows and hands it out through const accessors, while the base class
 * drives the loading and the change signals. A page reads the members again after each change,
 * since the tracks are stored before the two rails.
 */
#pragma once

#include "DetailControllerBase.h"
#include "core/models/MediaItem.h"

#include <QList>

namespace zel {

class DetailRepository;

// The album page: the album, its artist and tracks, then its related rails.
class AlbumDetailController final : public DetailControllerBase {
    Q_OBJECT
public:
    AlbumDetailController(QString id, const DetailRepository &repository, QObject *parent = nullptr);

    const QString &id() const { return m_id; }
    std::optional<MediaItem> seed() const;
    const std::optional<MediaItem> &album() const { return m_album; }
    const std::optional<MediaItem> &artist() const { return m_artist; }
    const QList<MediaItem> &tracklist() const { return m_tracklist; }
    const QList<MediaItem> &related() const { return m_related; }
    const QList<MediaItem> &fansAlsoLike() const { return m_fansAlsoLike; }

protected:
    bool primeFromCache() override;
    QCoro::Task<void> loadInternal(LoadTicket ticket) override;
    // Empty until an album is stored; the base then skips its view report and can still make it
    // later.
    std::optional<MediaItem> mainItem() const override { return m_album; }

private:
    QString m_id;
    const DetailRepository &m_repository;
    std::optional<MediaItem> m_album;
    std::optional<MediaItem> m_artist;
    QList<MediaItem> m_tracklist;
    QList<MediaItem> m_related;
    QList<MediaItem> m_fansAlsoLike;
};

}

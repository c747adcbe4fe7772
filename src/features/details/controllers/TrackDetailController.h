/*
 * Holds the state of one track page, filled in stages by the overrides that the base class drives.
 * The song can be present while the other parts are still empty, either because their stage has
 * not run or because only a download was available. Readers must therefore allow for a missing
 * artist and empty lists.
 */
#pragma once

#include "DetailControllerBase.h"
#include "core/models/MediaItem.h"

#include <QList>

namespace zel {

class DetailRepository;

// The track page: the song, its artist, its album's tracks, then its related rails.
class TrackDetailController final : public DetailControllerBase {
    Q_OBJECT
public:
    TrackDetailController(QString id, const DetailRepository &repository, QObject *parent = nullptr);

    const QString &id() const { return m_id; }
    std::optional<MediaItem> seed() const;
    const std::optional<MediaItem> &song() const { return m_song; }
    const std::optional<MediaItem> &artist() const { return m_artist; }
    const QList<MediaItem> &albumTracklist() const { return m_albumTracklist; }
    const QList<MediaItem> &related() const { return m_related; }
    const QList<MediaItem> &fansAlsoLike() const { return m_fansAlsoLike; }

protected:
    bool primeFromCache() override;
    bool primeFromDownload() override;
    QCoro::Task<void> loadInternal(LoadTicket ticket) override;
    std::optional<MediaItem> mainItem() const override { return m_song; }

private:
    QString m_id;
    // Not owned; it has to outlive the controller and any load still running.
    const DetailRepository &m_repository;
    std::optional<MediaItem> m_song;
    std::optional<MediaItem> m_artist;
    QList<MediaItem> m_albumTracklist;
    // A running load writes this list and the next through references held by its callbacks,
    // guarded by the load's ticket.
    QList<MediaItem> m_related;
    QList<MediaItem> m_fansAlsoLike;
};

}

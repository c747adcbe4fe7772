/*
 * Holds the state of one movie page on top of the shared loading logic. The base class drives the
 * overrides, and the page reads the results through the const accessors. The movie can be present
 * while the related list is still empty.
 */
#pragma once

#include "DetailControllerBase.h"
#include "core/models/MediaItem.h"

#include <QList>

namespace zel {

class DetailRepository;

// The movie page: the movie, then its related videos.
class MovieDetailController final : public DetailControllerBase {
    Q_OBJECT
public:
    MovieDetailController(QString id, const DetailRepository &repository, QObject *parent = nullptr);

    const QString &id() const { return m_id; }
    std::optional<MediaItem> seed() const;
    const std::optional<MediaItem> &movie() const { return m_movie; }
    const QList<MediaItem> &related() const { return m_related; }

protected:
    bool primeFromCache() override;
    bool primeFromDownload() override;
    QCoro::Task<void> loadInternal(LoadTicket ticket) override;
    std::optional<MediaItem> mainItem() const override { return m_movie; }

private:
    QString m_id;
    // Not owned: the repository must outlive the controller and its running loads.
    const DetailRepository &m_repository;
    std::optional<MediaItem> m_movie;
    QList<MediaItem> m_related;
};

}

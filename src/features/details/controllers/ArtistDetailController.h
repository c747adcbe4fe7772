#pragma once

#include "base/AppException.h"
#include "core/models/ArtistProfile.h"
#include "core/models/details/ArtistFacts.h"
#include "core/models/MediaItem.h"
#include "DetailControllerBase.h"

#include <QList>

namespace zel {

class DetailRepository;

// The artist page: the artist, profile, top songs and facts, then related artists. The
// route's id must be an artist slug; the catalogue section pages the albums.
class ArtistDetailController final : public DetailControllerBase {
    Q_OBJECT
public:
    ArtistDetailController(QString id, const DetailRepository &repository, QObject *parent = nullptr);

    const QString &id() const { return m_id; }
    std::optional<MediaItem> seed() const;
    const std::optional<MediaItem> &artist() const { return m_artist; }
    const std::optional<ArtistProfile> &profile() const { return m_profile; }
    const QList<MediaItem> &topSongs() const { return m_topSongs; }
    const QList<MediaItem> &relatedArtists() const { return m_relatedArtists; }
    const ArtistFacts &facts() const { return m_facts; }

protected:
    bool primeFromCache() override;
    QCoro::Task<void> loadInternal(LoadTicket ticket) override;
    std::optional<MediaItem> mainItem() const override { return m_artist; }

private:
    QString m_id;
    const DetailRepository &m_repository;
    std::optional<MediaItem> m_artist;
    std::optional<ArtistProfile> m_profile;
    QList<MediaItem> m_topSongs;
    QList<MediaItem> m_relatedArtists;
    ArtistFacts m_facts;
};

// The artist route's id is not an artist slug.
class UnknownArtistException : public AppException {
public:
    explicit UnknownArtistException(const QString &id)
        : AppException(QStringLiteral("No artist matches \"") + id + QLatin1Char('"'))
    {
    }
};

}

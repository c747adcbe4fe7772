#pragma once

#include "DetailRepository.h"
#include "features/auth/data/DetailCacheScope.h"

#include <memory>

namespace zel {

class ApiClient;

// The service's detail pages. Entries live in the details cache under
// "<scope>|<entry key>", so viewers never see each other's pages. A fresh entry is
// answered without a request; a stale one is reloaded and waited for (and kept when
// the reload fails); one load per key runs at a time. Peeks answer fresh entries only.
class RemoteDetailRepository final : public DetailRepository {
public:
    explicit RemoteDetailRepository(ApiClient &client);
    ~RemoteDetailRepository() override;

    QCoro::Task<AlbumBundle> fetchAlbumBundle(QString id) const override;
    std::optional<AlbumBundle> peekAlbumBundle(const QString &id) const override;
    QCoro::Task<TrackBundle> fetchTrackBundle(QString id) const override;
    std::optional<TrackBundle> peekTrackBundle(const QString &id) const override;
    QCoro::Task<QList<MediaItem>> fetchAlbumTracklistForTrack(QString albumId) const override;
    std::optional<QList<MediaItem>> peekAlbumTracklistForTrack(const QString &albumId) const override;
    QCoro::Task<ArtistBundle> fetchArtistBundle(QString id) const override;
    std::optional<ArtistBundle> peekArtistBundle(const QString &id) const override;
    QCoro::Task<SeriesBundle> fetchSeriesBundle(QString id) const override;
    std::optional<SeriesBundle> peekSeriesBundle(const QString &id) const override;
    QCoro::Task<MediaItem> fetchMovie(QString id) const override;
    std::optional<MediaItem> peekMovie(const QString &id) const override;
    QCoro::Task<PodcastBundle> fetchPodcastBundle(QString id) const override;
    std::optional<PodcastBundle> peekPodcastBundle(const QString &id) const override;

    QCoro::Task<QList<MediaItem>> fetchAudioRelated(MediaItem item) const override;
    std::optional<QList<MediaItem>> peekAudioRelated(const QString &id) const override;
    QCoro::Task<QList<MediaItem>> fetchAudioFansAlsoLike(MediaItem item) const override;
    std::optional<QList<MediaItem>> peekAudioFansAlsoLike(const QString &id) const override;
    QCoro::Task<QList<MediaItem>> fetchVideoRelated(MediaItem item) const override;
    std::optional<QList<MediaItem>> peekVideoRelated(const QString &id) const override;
    QCoro::Task<QList<MediaItem>> fetchRelatedArtists(MediaItem artist) const override;
    std::optional<QList<MediaItem>> peekRelatedArtists(const QString &id) const override;

    QCoro::Task<ArtistCatalogPage> fetchArtistCatalog(QString artistId, int page, int pageSize, ArtistCatalogSort sort,
                                                      ArtistCatalogType type) const override;

    // Starts GET "/media/<id>?type=<type>" for a page that is about to open, unless one is
    // pending or the entry is fresh. The next fetch of that title takes the response
    // (once); when it failed, that fetch asks again. The type word is "track", "album",
    // "movie", "series" or "artist".
    void prefetchMedia(const QString &id, const QString &type) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}

#pragma once

#include "ArtistCatalogPage.h"
#include "core/models/MediaItem.h"
#include "core/models/details/AlbumBundle.h"
#include "core/models/details/ArtistBundle.h"
#include "core/models/details/PodcastBundle.h"
#include "core/models/details/SeriesBundle.h"
#include "core/models/details/TrackBundle.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

namespace zel {

// Every detail page's data: bundles, movies, related rails and an artist's catalogue.
// This base serves the built-in sample catalogue through the details cache under bare
// keys ("album:a1"): a stale entry is answered at once and refreshed behind, and
// offline with nothing cached a fetch fails with OfflineMiss. A title missing from the
// catalogue fails with StateException. Each fetch has a peek twin that answers the
// cached value (fresh or stale) without loading.
class DetailRepository {
public:
    static constexpr std::chrono::milliseconds kSampleLatency{250};

    virtual ~DetailRepository() = default;

    virtual QCoro::Task<AlbumBundle> fetchAlbumBundle(QString id) const;
    virtual std::optional<AlbumBundle> peekAlbumBundle(const QString &id) const;
    virtual QCoro::Task<TrackBundle> fetchTrackBundle(QString id) const;
    virtual std::optional<TrackBundle> peekTrackBundle(const QString &id) const;
    // Never fails: any failure gives an empty list, which is not cached.
    virtual QCoro::Task<QList<MediaItem>> fetchAlbumTracklistForTrack(QString albumId) const;
    virtual std::optional<QList<MediaItem>> peekAlbumTracklistForTrack(const QString &albumId) const;
    virtual QCoro::Task<ArtistBundle> fetchArtistBundle(QString id) const;
    virtual std::optional<ArtistBundle> peekArtistBundle(const QString &id) const;
    virtual QCoro::Task<SeriesBundle> fetchSeriesBundle(QString id) const;
    virtual std::optional<SeriesBundle> peekSeriesBundle(const QString &id) const;
    virtual QCoro::Task<MediaItem> fetchMovie(QString id) const;
    virtual std::optional<MediaItem> peekMovie(const QString &id) const;
    virtual QCoro::Task<PodcastBundle> fetchPodcastBundle(QString id) const;
    virtual std::optional<PodcastBundle> peekPodcastBundle(const QString &id) const;

    // The related rails never fail: any failure gives an empty list, not cached.
    virtual QCoro::Task<QList<MediaItem>> fetchAudioRelated(MediaItem item) const;
    virtual std::optional<QList<MediaItem>> peekAudioRelated(const QString &id) const;
    virtual QCoro::Task<QList<MediaItem>> fetchAudioFansAlsoLike(MediaItem item) const;
    virtual std::optional<QList<MediaItem>> peekAudioFansAlsoLike(const QString &id) const;
    virtual QCoro::Task<QList<MediaItem>> fetchVideoRelated(MediaItem item) const;
    virtual std::optional<QList<MediaItem>> peekVideoRelated(const QString &id) const;
    virtual QCoro::Task<QList<MediaItem>> fetchRelatedArtists(MediaItem artist) const;
    virtual std::optional<QList<MediaItem>> peekRelatedArtists(const QString &id) const;

    // Never cached.
    virtual QCoro::Task<ArtistCatalogPage> fetchArtistCatalog(QString artistId, int page, int pageSize,
                                                              ArtistCatalogSort sort, ArtistCatalogType type) const;

    // The item's trailer as a playable movie item; no request.
    static MediaItem trailerItemFor(const MediaItem &item, const QString &title);
};

}

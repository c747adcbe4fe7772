/*
 * Serves detail pages and their related lists from the built-in demo catalogue. Each fetch except
 * the artist catalogue goes through the shared details cache, under a key made of a prefix and the
 * title's id; its loader waits a sample round trip and then builds the value. The matching peek
 * reads the same key without loading, so the two must agree on prefix and value type. Page fetches
 * let a failure reach the caller, while fetches of related lists and tracklists turn it into an
 * empty list.
 */
#include "DetailRepository.h"

#include "base/PendingWaits.h"
#include "core/activity/AppActivity.h"
#include "core/data/DemoCatalog.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/sync/OfflineMiss.h"
#include "DetailCacheAccess.h"
#include "MissingTitleException.h"

#include <QDebug>
#include <algorithm>

namespace zel {
namespace {

constexpr qsizetype kSampleMoreByArtist = 8;
constexpr qsizetype kSampleRelatedPodcasts = 8;
constexpr qsizetype kSampleVideoRelated = 12;
constexpr qsizetype kSampleAudioRelated = 12;
constexpr qsizetype kSampleRelatedArtists = 8;

// Whether the entry may be shown: the built-in catalogue is the truth for its titles, so
// online a page restored from disk (saved without its stream addresses) is built again
// from it; offline it is all there is.
bool sampleEntryUsable(const std::optional<CacheEntry<std::any>> &entry)
{
    // No entry is never usable. Age plays no part here, so a stale entry made in this run can
    // still be shown.
    return entry && (!entry->restored || !demoConnectivity().online());
}

// A fresh entry as it is, a stale one at once with a refresh behind it; offline with
// nothing cached there is nothing to show.
template<typename T>
QCoro::Task<T> sampleCachedRead(QString key, std::function<QCoro::Task<T>()> loader)
{
    const std::optional<CacheEntry<std::any>> entry = detail_cache::details().peek(key);
    // Checked before the cache is asked to load, because the loader itself would work offline and
    // show titles that were never opened.
    if (!demoConnectivity().online() && !entry)
        throw OfflineMiss();
    // Forces a load only for a restored entry while online. Without an entry no force is needed,
    // as the cache has nothing to return.
    const bool reload = entry && !sampleEntryUsable(entry);
    QCoro::Task<T> read = detail_cache::read<T>(std::move(key), std::move(loader), reload);
    co_return co_await std::move(read);
}

// Reads without starting a load. An unusable entry, or one that holds another type than asked for,
// counts as nothing, so the caller goes on to fetch.
template<typename T>
std::optional<T> samplePeek(const QString &key)
{
    const std::optional<CacheEntry<std::any>> entry = detail_cache::details().peek(key);
    return sampleEntryUsable(entry) ? detail_cache::valueOf<T>(entry) : std::nullopt;
}

MediaItem sampleTitle(const QString &id, MediaKind kind)
{
    const auto found = demoCatalogById().constFind(id);
    // The kind has to match too: an album's id requested as a movie is treated as missing.
    if (found == demoCatalogById().cend() || found->kind() != kind)
        throw MissingTitleException(kind, id);
    return *found;
}

// Keeps the order of the ids, which is the order of a tracklist or top list, and skips ids that
// the catalogue does not have.
QList<MediaItem> sampleItemsByIds(const QStringList &ids)
{
    QList<MediaItem> items;
    for (const QString &id : ids) {
        if (const auto found = demoCatalogById().constFind(id); found != demoCatalogById().cend())
            items << *found;
    }
    return items;
}

std::optional<MediaItem> sampleItem(const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    const auto found = demoCatalogById().constFind(*id);
    return found == demoCatalogById().cend() ? std::nullopt : std::optional(*found);
}

// Stops as soon as the limit is reached, so the result is the first matches in catalogue order;
// callers that want them all pass the list's own size.
template<typename Keep>
QList<MediaItem> sampleFirstMatching(const QList<MediaItem> &items, qsizetype limit, Keep &&keep)
{
    QList<MediaItem> kept;
    for (const MediaItem &item : items) {
        if (kept.size() == limit)
            break;
        if (keep(item))
            kept << item;
    }
    return kept;
}

// Catalogue items of the same kind with another id and another title.
QList<MediaItem> samplePeers(const MediaItem &item)
{
    return sampleFirstMatching(allCatalogItems(), allCatalogItems().size(), [&item](const MediaItem &other) {
        // The title is compared as well, so a copy of the same work under a second id is not
        // offered as related to itself.
        return other.kind() == item.kind() && other.id() != item.id() && other.title() != item.title();
    });
}

// Peers of the same genre first, then the others.
QCoro::Task<QList<MediaItem>> sampleRelatedItems(MediaItem item, qsizetype limit)
{
    // The item is taken by value because the coroutine outlives the call across this wait; a
    // reference could dangle.
    co_await AppActivity::sampleRoundTrip(DetailRepository::kSampleLatency);
    QList<MediaItem> peers = samplePeers(item);
    // Stable, so each half keeps the catalogue's order. For an item without a genre nothing
    // matches and the order stays as it was.
    std::stable_partition(peers.begin(), peers.end(),
                          [&item](const MediaItem &peer) { return item.genre() && peer.genre() == item.genre(); });
    co_return peers.mid(0, limit);
}

QList<MediaItem> sampleArtistCatalogue(const QString &artistId)
{
    const auto profile = demoArtistProfiles().constFind(artistId);
    // An unknown artist yields an empty catalogue, not an error, unlike sampleTitle().
    if (profile == demoArtistProfiles().cend())
        return {};
    return sampleItemsByIds(profile->topSongIds()) + sampleItemsByIds(profile->albumIds());
}

// Related lists are extras on a page, so a failed one is logged and shown as empty instead of
// failing the page. The empty list made here is not put into the cache by this function.
template<typename Load>
QCoro::Task<QList<MediaItem>> sampleListOrEmpty(QString key, Load load)
{
    try {
        QCoro::Task<QList<MediaItem>> read = sampleCachedRead<QList<MediaItem>>(std::move(key), std::move(load));
        co_return co_await std::move(read);
    } catch (const TaskCancelled &) {
        // Cancellation has to reach the awaiting code; turned into an empty list, it would look
        // like a finished load.
        throw;
    } catch (const std::exception &e) {
        qDebug() << "related list unavailable:" << e.what();
    }
    co_return QList<MediaItem>();
}

}

QCoro::Task<AlbumBundle> DetailRepository::fetchAlbumBundle(QString id) const
{
    // The loader captures the id by value, since this function returns its task at once and its
    // own parameter is gone before the load ends. The wait sits inside the loader, so a value
    // served from the cache does not pay for it. The other cached fetches follow the same pattern.
    return sampleCachedRead<AlbumBundle>(QStringLiteral("album:") + id, [id]() -> QCoro::Task<AlbumBundle> {
        co_await AppActivity::sampleRoundTrip(kSampleLatency);
        // Throws for an unknown id, so the page fails; a missing tracklist or artist below only
        // leaves its part empty.
        MediaItem album = sampleTitle(id, MediaKind::album);
        const auto detail = demoAlbumDetails().constFind(id);
        QList<MediaItem> tracks = detail == demoAlbumDetails().cend() ? QList<MediaItem>() : sampleItemsByIds(detail->trackIds());
        std::optional<MediaItem> artist = sampleItem(album.artistId());
        co_return AlbumBundle{album, tracks, artist};
    });
}

std::optional<AlbumBundle> DetailRepository::peekAlbumBundle(const QString &id) const
{
    return samplePeek<AlbumBundle>(QStringLiteral("album:") + id);
}

QCoro::Task<TrackBundle> DetailRepository::fetchTrackBundle(QString id) const
{
    return sampleCachedRead<TrackBundle>(QStringLiteral("track:") + id, [id]() -> QCoro::Task<TrackBundle> {
        co_await AppActivity::sampleRoundTrip(kSampleLatency);
        TrackBundle bundle{sampleTitle(id, MediaKind::song), {}, {}, {}, std::nullopt};
        // Without an artist id the artist and both lists stay empty, and the song alone makes a
        // valid bundle.
        if (const std::optional<QString> artistId = bundle.song.artistId()) {
            bundle.artist = sampleItem(artistId);
            // Capturing by reference is fine here, because the filter runs to its end before the
            // coroutine can suspend again.
            bundle.moreByArtist = sampleFirstMatching(allCatalogItems(), kSampleMoreByArtist, [&](const MediaItem &item) {
                return item.kind() == MediaKind::song && item.artistId() == artistId && item.id() != id;
            });
            if (const auto profile = demoArtistProfiles().constFind(*artistId); profile != demoArtistProfiles().cend())
                bundle.artistAlbums = sampleItemsByIds(profile->albumIds());
        }
        co_return bundle;
    });
}

std::optional<TrackBundle> DetailRepository::peekTrackBundle(const QString &id) const
{
    return samplePeek<TrackBundle>(QStringLiteral("track:") + id);
}

QCoro::Task<QList<MediaItem>> DetailRepository::fetchAlbumTracklistForTrack(QString albumId) const
{
    // Holds the same tracks as the album page but under a key of its own, because the "album:"
    // entry stores a whole AlbumBundle and a read for a list would find the wrong type there.
    return sampleListOrEmpty(QStringLiteral("trackAlbumTracklist:") + albumId, [albumId]() -> QCoro::Task<QList<MediaItem>> {
        co_await AppActivity::sampleRoundTrip(kSampleLatency);
        const auto detail = demoAlbumDetails().constFind(albumId);
        co_return detail == demoAlbumDetails().cend() ? QList<MediaItem>() : sampleItemsByIds(detail->trackIds());
    });
}

std::optional<QList<MediaItem>> DetailRepository::peekAlbumTracklistForTrack(const QString &albumId) const
{
    return samplePeek<QList<MediaItem>>(QStringLiteral("trackAlbumTracklist:") + albumId);
}

QCoro::Task<ArtistBundle> DetailRepository::fetchArtistBundle(QString id) const
{
    return sampleCachedRead<ArtistBundle>(QStringLiteral("artist:") + id, [id]() -> QCoro::Task<ArtistBundle> {
        co_await AppActivity::sampleRoundTrip(kSampleLatency);
        ArtistBundle bundle{sampleTitle(id, MediaKind::artist), std::nullopt, {}, {}, {}};
        // The artist only has to be in the catalogue; without a profile the page still opens, with
        // no songs or albums. The facts are left empty in either case.
        if (const auto profile = demoArtistProfiles().constFind(id); profile != demoArtistProfiles().cend()) {
            bundle.profile = *profile;
            bundle.topSongs = sampleItemsByIds(profile->topSongIds());
            bundle.albums = sampleItemsByIds(profile->albumIds());
        }
        co_return bundle;
    });
}

std::optional<ArtistBundle> DetailRepository::peekArtistBundle(const QString &id) const
{
    return samplePeek<ArtistBundle>(QStringLiteral("artist:") + id);
}

QCoro::Task<SeriesBundle> DetailRepository::fetchSeriesBundle(QString id) const
{
    return sampleCachedRead<SeriesBundle>(QStringLiteral("series:") + id, [id]() -> QCoro::Task<SeriesBundle> {
        co_await AppActivity::sampleRoundTrip(kSampleLatency);
        MediaItem series = sampleTitle(id, MediaKind::series);
        const auto detail = demoSeriesDetails().constFind(id);
        // A series without a detail entry opens with no seasons.
        co_return SeriesBundle{series, detail == demoSeriesDetails().cend() ? QList<Season>() : detail->seasons()};
    });
}

std::optional<SeriesBundle> DetailRepository::peekSeriesBundle(const QString &id) const
{
    return samplePeek<SeriesBundle>(QStringLiteral("series:") + id);
}

QCoro::Task<MediaItem> DetailRepository::fetchMovie(QString id) const
{
    return sampleCachedRead<MediaItem>(QStringLiteral("movie:") + id, [id]() -> QCoro::Task<MediaItem> {
        co_await AppActivity::sampleRoundTrip(kSampleLatency);
        // A movie page has no bundle; the catalogue item itself is the cached value.
        co_return sampleTitle(id, MediaKind::movie);
    });
}

std::optional<MediaItem> DetailRepository::peekMovie(const QString &id) const
{
    return samplePeek<MediaItem>(QStringLiteral("movie:") + id);
}

QCoro::Task<PodcastBundle> DetailRepository::fetchPodcastBundle(QString id) const
{
    return sampleCachedRead<PodcastBundle>(QStringLiteral("podcast:") + id, [id]() -> QCoro::Task<PodcastBundle> {
        co_await AppActivity::sampleRoundTrip(kSampleLatency);
        MediaItem podcast = sampleTitle(id, MediaKind::podcast);
        // This helper awaits a round trip of its own, so a podcast load waits twice, one after the
        // other.
        QCoro::Task<QList<MediaItem>> related = sampleRelatedItems(podcast, kSampleRelatedPodcasts);
        QList<MediaItem> relatedPodcasts = co_await std::move(related);
        co_return PodcastBundle{podcast, relatedPodcasts, samplePodcastEpisodes(podcast.id())};
    });
}

std::optional<PodcastBundle> DetailRepository::peekPodcastBundle(const QString &id) const
{
    return samplePeek<PodcastBundle>(QStringLiteral("podcast:") + id);
}

QCoro::Task<QList<MediaItem>> DetailRepository::fetchAudioRelated(MediaItem item) const
{
    // The key uses only the id, which lets the peek work without the whole item; two items with
    // one id therefore share an entry.
    return sampleListOrEmpty(QStringLiteral("audioRelated:") + item.id(), [item]() -> QCoro::Task<QList<MediaItem>> {
        co_await AppActivity::sampleRoundTrip(kSampleLatency);
        QList<MediaItem> peers = samplePeers(item);
        QList<MediaItem> related;
        for (const MediaItem &peer : std::as_const(peers)) {
            // The item's own artist is tested first because two absent ids compare equal, and all
            // peers without an artist would otherwise count as matches.
            if (item.artistId() && peer.artistId() == item.artistId())
                related << peer;
        }
        for (const MediaItem &peer : std::as_const(peers)) {
            // Peers already added for their artist are skipped, so none appears twice. With 5 by
            // the artist and 10 of the genre, 2 of them in both, the list has 5 + 8 = 13 entries
            // before the cut.
            if (item.genre() && peer.genre() == item.genre() && !related.contains(peer))
                related << peer;
        }
        // Cut only after both passes, so peers by the same artist take the places first and genre
        // matches fill what remains: the 13 above become 12.
        co_return related.mid(0, kSampleAudioRelated);
    });
}

std::optional<QList<MediaItem>> DetailRepository::peekAudioRelated(const QString &id) const
{
    return samplePeek<QList<MediaItem>>(QStringLiteral("audioRelated:") + id);
}

QCoro::Task<QList<MediaItem>> DetailRepository::fetchAudioFansAlsoLike(MediaItem item) const
{
    return sampleListOrEmpty(QStringLiteral("audioFansAlsoLike:") + item.id(), [item]() -> QCoro::Task<QList<MediaItem>> {
        co_await AppActivity::sampleRoundTrip(kSampleLatency);
        // Stops here for the same reason: absent genres compare equal, so without this check peers
        // lacking a genre would all match.
        if (!item.genre())
            co_return QList<MediaItem>();
        co_return sampleFirstMatching(samplePeers(item), kSampleAudioRelated, [&item](const MediaItem &peer) {
            // Leaves out the item's own artist, whose titles fetchAudioRelated() puts first. A
            // peer with no artist counts as different when the item has one.
            return peer.genre() == item.genre() && peer.artistId() != item.artistId();
        });
    });
}

std::optional<QList<MediaItem>> DetailRepository::peekAudioFansAlsoLike(const QString &id) const
{
    return samplePeek<QList<MediaItem>>(QStringLiteral("audioFansAlsoLike:") + id);
}

QCoro::Task<QList<MediaItem>> DetailRepository::fetchVideoRelated(MediaItem item) const
{
    return sampleListOrEmpty(QStringLiteral("videoRelated:") + item.id(), [item]() -> QCoro::Task<QList<MediaItem>> {
        co_await AppActivity::sampleRoundTrip(kSampleLatency);
        // As for podcasts, the helper adds a second wait; it puts videos of the same genre first
        // and fills up with the rest.
        QCoro::Task<QList<MediaItem>> related = sampleRelatedItems(item, kSampleVideoRelated);
        co_return co_await std::move(related);
    });
}

std::optional<QList<MediaItem>> DetailRepository::peekVideoRelated(const QString &id) const
{
    return samplePeek<QList<MediaItem>>(QStringLiteral("videoRelated:") + id);
}

QCoro::Task<QList<MediaItem>> DetailRepository::fetchRelatedArtists(MediaItem artist) const
{
    return sampleListOrEmpty(QStringLiteral("artistRelated:") + artist.id(), [artist]() -> QCoro::Task<QList<MediaItem>> {
        co_await AppActivity::sampleRoundTrip(kSampleLatency);
        // Takes all other artists, not just the first few, because the order is decided by the
        // sort below and cutting earlier could lose the best matches.
        QList<MediaItem> artists = sampleFirstMatching(allCatalogItems(), allCatalogItems().size(), [&artist](const MediaItem &item) {
            return item.kind() == MediaKind::artist && item.id() != artist.id();
        });
        std::stable_sort(artists.begin(), artists.end(), [&artist](const MediaItem &a, const MediaItem &b) {
            // Same genre ranks first, then titles in order within each group. For an artist
            // without a genre, others without one are the matches.
            const bool aMatches = a.genre() == artist.genre();
            const bool bMatches = b.genre() == artist.genre();
            if (aMatches != bMatches)
                return aMatches;
            return a.title() < b.title();
        });
        co_return artists.mid(0, kSampleRelatedArtists);
    });
}

std::optional<QList<MediaItem>> DetailRepository::peekRelatedArtists(const QString &id) const
{
    return samplePeek<QList<MediaItem>>(QStringLiteral("artistRelated:") + id);
}

QCoro::Task<ArtistCatalogPage> DetailRepository::fetchArtistCatalog(QString artistId, int page, int pageSize,
                                                                     ArtistCatalogSort sort, ArtistCatalogType type) const
{
    // Goes past the details cache: each call waits and pages the list anew, since one artist has
    // many combinations of page, size, sort and type. An unknown artist gives an empty page with a
    // total of 0.
    co_await AppActivity::sampleRoundTrip(kSampleLatency);
    co_return pageArtistCatalog(sampleArtistCatalogue(artistId), page, pageSize, sort, type);
}

// Makes a playable item out of a title's trailer. It shares the title's artwork seed, advisories
// and rating, so the trailer carries the same warnings as the title itself.
MediaItem DetailRepository::trailerItemFor(const MediaItem &item, const QString &title)
{
    MediaItem::Fields fields;
    // The suffix gives the trailer an id apart from its title's: "m1" becomes "m1-trailer".
    fields.id = item.id() + QStringLiteral("-trailer");
    fields.title = title;
    fields.subtitle = item.title();
    // Set to movie whatever the title's kind, so the trailer of a series is a movie item too.
    fields.kind = MediaKind::movie;
    fields.artSeed = item.artSeed();
    fields.source = item.trailerSource();
    fields.advisories = item.advisories();
    fields.isExplicit = item.isExplicit();
    fields.contentRating = item.contentRating();
    return MediaItem(std::move(fields));
}

}

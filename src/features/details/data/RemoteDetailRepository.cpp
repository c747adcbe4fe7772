/*
 * Serves detail pages from the service through the details cache. A title fetch forms a
 * "<type>:<id>" key, reads the cache under a scoped form of it and, when a load is needed, takes
 * the body from a prefetched response or a new GET and maps it to a bundle. Rails follow the same
 * cached path but turn failures into empty lists, and catalogue pages go straight to the client.
 * The state is held by shared pointer and copied into the loaders, so a load under way does not
 * depend on the repository object. The fetch, peek and prefetch of a title must agree on the key.
 */
#include "RemoteDetailRepository.h"

#include "ArtistFactsMapper.h"
#include "base/PendingWaits.h"
#include "core/network/ApiClient.h"
#include "core/network/PathSegment.h"
#include "core/utils/SharedResult.h"
#include "core/utils/StableHash.h"
#include "DetailCacheAccess.h"
#include "features/home/data/RemoteRecommendationsRepository.h"
#include "MediaMappers.h"
#include "RemoteRelatedRepository.h"

#include <QDebug>
#include <QHash>
#include <cmath>
#include <limits>

namespace zel {

// Shared between the repository and its running loaders, so it lives until the last of them is
// done. The client is only referenced, not owned, and must outlive them all.
struct RemoteDetailRepository::State {
    explicit State(ApiClient &apiClient) : client(apiClient), recommendations(apiClient), related(apiClient) {}
    ApiClient &client;
    RemoteRecommendationsRepository recommendations;
    RemoteRelatedRepository related;
    // "<type>:<id>" → the response of a prefetched "/media/" GET, used once.
    QHash<QString, SharedResult<QJsonObject>> prefetched;
};

namespace {

using RemoteState = std::shared_ptr<RemoteDetailRepository::State>;

// Puts the current cache scope in front, so "album:a1" is stored as "<scope>|album:a1". Reads,
// peeks and the prefetch check all go through here; a key built otherwise would miss the entries.
QString remoteScopedKey(const QString &entryKey) { return detailCacheScope() + QLatin1Char('|') + entryKey; }

QString mediaPath(const QString &id, const QString &type)
{
    return QStringLiteral("/media/") + pathSegment(id) + QStringLiteral("?type=") + queryValue(type);
}

// Waits for the new response when the entry is stale: a stale page is never shown.
template<typename T>
QCoro::Task<T> remoteCachedRead(QString key, std::function<QCoro::Task<T>()> loader)
{
    // True only for an entry that exists but is no longer fresh; a missing entry is not stale.
    // Worked out before the key is moved into the read below.
    const bool stale = detail_cache::details().peek(key) && !detail_cache::details().isFresh(key);
    QCoro::Task<T> read = detail_cache::read<T>(std::move(key), std::move(loader), stale);
    co_return co_await std::move(read);
}

template<typename T>
std::optional<T> remotePeek(const QString &entryKey)
{
    const QString key = remoteScopedKey(entryKey);
    // Narrower than the base class, whose peek also answers stale values: here a stale entry
    // counts as nothing, so a page waits for the fetch instead of showing old data.
    if (!detail_cache::details().isFresh(key))
        return std::nullopt;
    return detail_cache::valueOf<T>(detail_cache::details().peek(key));
}

// The body of a title: the prefetched response when there is one, else a new GET; a
// failed prefetch is asked again once.
QCoro::Task<QJsonObject> remoteMediaBody(RemoteState state, QString id, QString type)
{
    const QString prefetchKey = type + QLatin1Char(':') + id;
    if (const auto pending = state->prefetched.find(prefetchKey); pending != state->prefetched.end()) {
        // The shared response is copied and its entry erased before the wait. Other code may
        // change the hash while this coroutine is suspended, which would invalidate the iterator,
        // and a later fetch of the same title must not use the response again.
        const SharedResult<QJsonObject> response = *pending;
        state->prefetched.erase(pending);
        bool failed = false;
        QJsonObject body;
        try {
            body = co_await response;
        } catch (const TaskCancelled &) {
            // Cancellation is not a failed prefetch: it is passed on, so no new request is sent
            // for a caller that has given up.
            throw;
        } catch (const std::exception &) {
            // Only noted here, because C++ does not allow co_await inside a catch handler; the new
            // GET is sent after the block.
            failed = true;
        }
        if (!failed)
            co_return body;
    }
    QCoro::Task<QJsonObject> request = state->client.get(mediaPath(id, type));
    co_return co_await std::move(request);
}

// A minimal artist item made from the album or track body, with just the id, name and seed.
// Without a non-empty "artist_id" there is none, and a missing name leaves the title empty.
std::optional<MediaItem> remoteArtistStub(const QJsonObject &body)
{
    const std::optional<QString> artistId = json::optionalString(body, QLatin1StringView("artist_id"));
    if (!artistId || artistId->isEmpty())
        return std::nullopt;
    MediaItem::Fields fields;
    fields.kind = MediaKind::artist;
    fields.id = *artistId;
    fields.title = json::optionalString(body, QLatin1StringView("artist_name")).value_or(QString());
    fields.artSeed = stableStringHash(*artistId);
    return MediaItem(std::move(fields));
}

QList<MediaItem> remoteSongs(const QJsonObject &body, QLatin1StringView key)
{
    return detailListFromJson(body, key, songItemFromJson);
}

QStringList remoteIds(const QList<MediaItem> &items)
{
    QStringList ids;
    for (const MediaItem &item : items)
        ids << item.id();
    return ids;
}

qint64 remoteListeners(const QJsonObject &body)
{
    // An absent or null count is 0, but any other value that is not a number fails the whole
    // artist.
    const QJsonValue value = body.value(QLatin1StringView("monthly_listeners"));
    if (value.isUndefined() || value.isNull())
        return 0;
    if (!value.isDouble())
        throw FormatException(QStringLiteral("\"monthly_listeners\" is not a number"));
    // The fraction is dropped, so 1234.9 counts as 1234.
    const double number = std::trunc(value.toDouble());
    // The bound lies just under 2^53, where a double still holds each whole number exactly, and
    // keeps the cast below defined. Written as a negation so that NaN, which fails any comparison,
    // is refused too; 1e16 throws.
    if (!(std::abs(number) < 9.0e15))
        throw FormatException(QStringLiteral("\"monthly_listeners\" is out of range"));
    return qint64(number);
}

ArtistBundle remoteArtistBundle(const QJsonObject &body)
{
    // Built in two steps: the profile needs the artist's id and the ids of the songs and albums
    // already mapped into the bundle, so it stays unset until they exist.
    ArtistBundle bundle{artistItemFromJson(body), std::nullopt, remoteSongs(body, QLatin1StringView("songs")),
                        detailListFromJson(body, QLatin1StringView("albums"), albumSummaryFromJson), {}};
    bundle.profile = ArtistProfile(bundle.artist.id(), bundle.artist.description().value_or(QString()),
                                   remoteListeners(body), remoteIds(bundle.topSongs), remoteIds(bundle.albums));
    bundle.facts = artistFactsFromJson(body);
    return bundle;
}

QList<MediaItem> withoutItem(QList<MediaItem> items, const QString &id)
{
    // Removes each entry with that id, not just the first, and leaves the list as it is when there
    // is none.
    items.removeIf([&id](const MediaItem &item) { return item.id() == id; });
    return items;
}

// The rails never fail: a failed load is an empty list that is not cached.
QCoro::Task<QList<MediaItem>> remoteListOrEmpty(QString entryKey, std::function<QCoro::Task<QList<MediaItem>>()> loader)
{
    try {
        QCoro::Task<QList<MediaItem>> read = remoteCachedRead<QList<MediaItem>>(remoteScopedKey(entryKey), std::move(loader));
        co_return co_await std::move(read);
    } catch (const TaskCancelled &) {
        // Cancellation must reach the caller; as an empty list it would look like a finished load.
        throw;
    } catch (const std::exception &e) {
        qDebug() << "detail list unavailable:" << e.what();
    }
    co_return QList<MediaItem>();
}

template<typename T, typename Map>
QCoro::Task<T> remoteMediaRead(RemoteState state, QString id, QString type, Map map)
{
    // The cache key without its scope has the same "<type>:<id>" form as the prefetch key. The
    // loader holds copies of the state, id, type and mapper, and an exception from the mapper
    // fails the load just as a failed request does.
    QCoro::Task<T> read = remoteCachedRead<T>(remoteScopedKey(type + QLatin1Char(':') + id),
                                              [state, id, type, map]() -> QCoro::Task<T> {
                                                  QCoro::Task<QJsonObject> body = remoteMediaBody(state, id, type);
                                                  const QJsonObject json = co_await std::move(body);
                                                  co_return map(json);
                                              });
    co_return co_await std::move(read);
}

}

RemoteDetailRepository::RemoteDetailRepository(ApiClient &client) : m_state(std::make_shared<State>(client)) {}

RemoteDetailRepository::~RemoteDetailRepository() = default;

QCoro::Task<AlbumBundle> RemoteDetailRepository::fetchAlbumBundle(QString id) const
{
    return remoteMediaRead<AlbumBundle>(m_state, id, QStringLiteral("album"), [](const QJsonObject &body) {
        // The songs are mapped from the same body, so an album page needs a single response.
        return AlbumBundle{albumItemFromJson(body), remoteSongs(body, QLatin1StringView("songs")), remoteArtistStub(body)};
    });
}

std::optional<AlbumBundle> RemoteDetailRepository::peekAlbumBundle(const QString &id) const
{
    return remotePeek<AlbumBundle>(QStringLiteral("album:") + id);
}

QCoro::Task<TrackBundle> RemoteDetailRepository::fetchTrackBundle(QString id) const
{
    return remoteMediaRead<TrackBundle>(m_state, id, QStringLiteral("track"), [](const QJsonObject &body) {
        // The three middle members start empty, since the track body is used only for the song and
        // its artist; the album's tracklist and the rails have fetches of their own.
        return TrackBundle{songItemFromJson(body), {}, {}, {}, remoteArtistStub(body)};
    });
}

std::optional<TrackBundle> RemoteDetailRepository::peekTrackBundle(const QString &id) const
{
    return remotePeek<TrackBundle>(QStringLiteral("track:") + id);
}

QCoro::Task<QList<MediaItem>> RemoteDetailRepository::fetchAlbumTracklistForTrack(QString albumId) const
{
    // Copied to a local so that the loader captures the shared state and not this object.
    RemoteState state = m_state;
    return remoteListOrEmpty(QStringLiteral("trackAlbumTracklist:") + albumId, [state, albumId]() -> QCoro::Task<QList<MediaItem>> {
        QCoro::Task<QJsonObject> request = state->client.get(QStringLiteral("/albums/") + pathSegment(albumId) + QStringLiteral("/tracks"));
        const QJsonObject body = co_await std::move(request);
        co_return remoteSongs(body, QLatin1StringView("data"));
    });
}

std::optional<QList<MediaItem>> RemoteDetailRepository::peekAlbumTracklistForTrack(const QString &albumId) const
{
    return remotePeek<QList<MediaItem>>(QStringLiteral("trackAlbumTracklist:") + albumId);
}

QCoro::Task<ArtistBundle> RemoteDetailRepository::fetchArtistBundle(QString id) const
{
    return remoteMediaRead<ArtistBundle>(m_state, id, QStringLiteral("artist"), remoteArtistBundle);
}

std::optional<ArtistBundle> RemoteDetailRepository::peekArtistBundle(const QString &id) const
{
    return remotePeek<ArtistBundle>(QStringLiteral("artist:") + id);
}

QCoro::Task<SeriesBundle> RemoteDetailRepository::fetchSeriesBundle(QString id) const
{
    return remoteMediaRead<SeriesBundle>(m_state, id, QStringLiteral("series"), [](const QJsonObject &body) {
        return SeriesBundle{seriesItemFromJson(body), detailListFromJson(body, QLatin1StringView("seasons"), seasonFromJson)};
    });
}

std::optional<SeriesBundle> RemoteDetailRepository::peekSeriesBundle(const QString &id) const
{
    return remotePeek<SeriesBundle>(QStringLiteral("series:") + id);
}

QCoro::Task<MediaItem> RemoteDetailRepository::fetchMovie(QString id) const
{
    return remoteMediaRead<MediaItem>(m_state, id, QStringLiteral("movie"), movieItemFromJson);
}

std::optional<MediaItem> RemoteDetailRepository::peekMovie(const QString &id) const
{
    return remotePeek<MediaItem>(QStringLiteral("movie:") + id);
}

QCoro::Task<PodcastBundle> RemoteDetailRepository::fetchPodcastBundle(QString id) const
{
    // Podcasts have their own path and so do not go through the shared "/media/" read. A response
    // stored by prefetchMedia is not looked at here.
    RemoteState state = m_state;
    QCoro::Task<PodcastBundle> read = remoteCachedRead<PodcastBundle>(
        remoteScopedKey(QStringLiteral("podcast:") + id), [state, id]() -> QCoro::Task<PodcastBundle> {
            QCoro::Task<QJsonObject> request = state->client.get(QStringLiteral("/podcasts/") + pathSegment(id));
            const QJsonObject body = co_await std::move(request);
            // Mapped before the episodes, which take their subtitle, genre and seed from it.
            MediaItem podcast = podcastItemFromJson(body);
            co_return PodcastBundle{podcast, {}, podcastEpisodeItemsFromJson(body, podcast)};
        });
    return read;
}

std::optional<PodcastBundle> RemoteDetailRepository::peekPodcastBundle(const QString &id) const
{
    return remotePeek<PodcastBundle>(QStringLiteral("podcast:") + id);
}

QCoro::Task<QList<MediaItem>> RemoteDetailRepository::fetchAudioRelated(MediaItem item) const
{
    RemoteState state = m_state;
    return remoteListOrEmpty(QStringLiteral("audioRelated:") + item.id(), [state, item]() -> QCoro::Task<QList<MediaItem>> {
        QCoro::Task<QList<MediaItem>> related =
            state->related.fetchRelated(item.id(), RemoteRelatedRepository::kDefaultLimit, QStringLiteral("related"));
        // The item itself is filtered out inside the loader, so the cached list, and with it the
        // peek, already lacks it.
        co_return withoutItem(co_await std::move(related), item.id());
    });
}

std::optional<QList<MediaItem>> RemoteDetailRepository::peekAudioRelated(const QString &id) const
{
    return remotePeek<QList<MediaItem>>(QStringLiteral("audioRelated:") + id);
}

QCoro::Task<QList<MediaItem>> RemoteDetailRepository::fetchAudioFansAlsoLike(MediaItem item) const
{
    RemoteState state = m_state;
    // Differs from the related rail in its bucket and its cache key; with a shared key one rail
    // would answer with the other's list.
    return remoteListOrEmpty(QStringLiteral("audioFansAlsoLike:") + item.id(), [state, item]() -> QCoro::Task<QList<MediaItem>> {
        QCoro::Task<QList<MediaItem>> related =
            state->related.fetchRelated(item.id(), RemoteRelatedRepository::kDefaultLimit, QStringLiteral("fans_also_like"));
        co_return withoutItem(co_await std::move(related), item.id());
    });
}

std::optional<QList<MediaItem>> RemoteDetailRepository::peekAudioFansAlsoLike(const QString &id) const
{
    return remotePeek<QList<MediaItem>>(QStringLiteral("audioFansAlsoLike:") + id);
}

QCoro::Task<QList<MediaItem>> RemoteDetailRepository::fetchVideoRelated(MediaItem item) const
{
    // Other kinds get an empty list with no request and no cache entry, so a later peek for them
    // finds nothing.
    if (item.kind() != MediaKind::movie && item.kind() != MediaKind::series)
        co_return QList<MediaItem>();
    RemoteState state = m_state;
    // A movie and a series draw on different buckets. The bucket request carries no title id; what
    // belongs to the title is the cache key and the removal of the item itself.
    const QString bucket = item.kind() == MediaKind::movie ? QStringLiteral("more_like_this") : QStringLiteral("fans_also_like");
    QCoro::Task<QList<MediaItem>> read = remoteListOrEmpty(
        QStringLiteral("videoRelated:") + item.id(), [state, item, bucket]() -> QCoro::Task<QList<MediaItem>> {
            QCoro::Task<QList<MediaItem>> items = state->recommendations.fetchBucket(bucket);
            co_return withoutItem(co_await std::move(items), item.id());
        });
    co_return co_await std::move(read);
}

std::optional<QList<MediaItem>> RemoteDetailRepository::peekVideoRelated(const QString &id) const
{
    return remotePeek<QList<MediaItem>>(QStringLiteral("videoRelated:") + id);
}

QCoro::Task<QList<MediaItem>> RemoteDetailRepository::fetchRelatedArtists(MediaItem) const
{
    // No source is asked for related artists, so the rail is empty for each artist.
    co_return QList<MediaItem>();
}

std::optional<QList<MediaItem>> RemoteDetailRepository::peekRelatedArtists(const QString &) const
{
    // An empty list and not an absent value: the caller sees a loaded, empty rail and has nothing
    // to wait for, in step with the fetch above.
    return QList<MediaItem>();
}

QCoro::Task<ArtistCatalogPage> RemoteDetailRepository::fetchArtistCatalog(QString artistId, int page, int pageSize,
                                                                           ArtistCatalogSort sort, ArtistCatalogType type) const
{
    // Joined, not formatted: an encoded id holds "%" sequences that arg() would replace.
    const QString path = QStringLiteral("/artists/") + pathSegment(artistId) + QStringLiteral("/media?type=")
        + artistCatalogTypeName(type) + QStringLiteral("&sort=") + artistCatalogSortName(sort) + QStringLiteral("&page=")
        + QString::number(page) + QStringLiteral("&page_size=") + QString::number(pageSize);
    QCoro::Task<QJsonObject> request = m_state->client.get(path);
    const QJsonObject body = co_await std::move(request);
    co_return ArtistCatalogPage::fromJson(body);
}

// Starts the "/media/" GET for a title ahead of its page and returns at once. The type must be the
// word the page's fetch uses, such as "album" or "track", or the stored response is not found.
void RemoteDetailRepository::prefetchMedia(const QString &id, const QString &type) const
{
    const QString key = type + QLatin1Char(':') + id;
    // Nothing is sent while a response for the title is still unused or its cache entry is fresh.
    // A stale entry does not stop the prefetch, since the page would have to wait for a new
    // response anyway.
    if (m_state->prefetched.contains(key) || detail_cache::details().isFresh(remoteScopedKey(key)))
        return;
    // The closure takes the client and not the state: the state owns the shared result, so holding
    // it from there could form an ownership cycle.
    ApiClient &client = m_state->client;
    const QString path = mediaPath(id, type);
    // The failure is kept in the shared result until the page's fetch looks at it.
    m_state->prefetched.insert(key, SharedResult<QJsonObject>::launch([&client, path]() { return client.get(path); }));
}

}

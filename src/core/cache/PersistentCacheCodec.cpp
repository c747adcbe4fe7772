/*
 * Converts cached values to JSON for storage and back, picking the C++ type from the cache name
 * and key. Both directions go through withRule, which hands the type to a generic lambda, so a key
 * is read as the same type it was written as. On the way out, the stripped overloads first rebuild
 * the value without its items' sources. A key with no rule gives nothing, whereas JSON of the
 * wrong shape throws.
 */
#include "PersistentCacheCodec.h"

#include "base/AppException.h"
#include "core/models/details/AlbumBundle.h"
#include "core/models/details/ArtistBundle.h"
#include "core/models/details/PodcastBundle.h"
#include "core/models/details/SeriesBundle.h"
#include "core/models/details/TrackBundle.h"
#include "core/models/ExplorePage.h"
#include "core/models/HomeFeed.h"
#include "core/models/JsonFields.h"

#include <QJsonArray>

namespace zel::persistent_cache_codec {
namespace {

// ---- Without stream addresses ----

MediaItem stripped(const MediaItem &item)
{
    // An item without a source has nothing to remove, so it is answered without being rebuilt.
    if (!item.source())
        return item;
    MediaItem::Fields fields = item.fields();
    fields.source.reset();
    return MediaItem(std::move(fields));
}

std::optional<MediaItem> stripped(const std::optional<MediaItem> &item)
{
    return item ? std::optional(stripped(*item)) : std::nullopt;
}

QList<MediaItem> stripped(const QList<MediaItem> &items)
{
    QList<MediaItem> out;
    out.reserve(items.size());
    for (const MediaItem &item : items)
        out.append(stripped(item));
    return out;
}

// An episode's source is required in its JSON, so it keeps the duration alone.
Episode stripped(const Episode &episode)
{
    // A field left out of this list would take its default in the cached copy without an error, so
    // a new Episode field has to be added here too.
    return Episode({
        .id = episode.id(),
        .seasonNumber = episode.seasonNumber(),
        .episodeNumber = episode.episodeNumber(),
        .title = episode.title(),
        .duration = episode.duration(),
        .source = MediaSource(std::nullopt, std::nullopt, episode.source().duration()),
        .subtitleAsset = episode.subtitleAsset(),
        .introStart = episode.introStart(),
        .introEnd = episode.introEnd(),
        .recapEnd = episode.recapEnd(),
        .artworkUrl = episode.artworkUrl(),
        .synopsis = episode.synopsis(),
    });
}

// The feed is rebuilt part by part, because items sit in its slides, sections and history as well
// as in the featured and trending parts. Order, titles and progress carry over unchanged.
HomeFeed stripped(const HomeFeed &feed)
{
    QList<SliderItem> sliders;
    for (const SliderItem &slide : feed.sliders())
        sliders.append(SliderItem(slide.eyebrow(), slide.title(), slide.subtitle(), slide.artSeed(), slide.itemId(),
                                  stripped(slide.item())));
    QList<MediaSection> sections;
    for (const MediaSection &section : feed.sections())
        sections.append(MediaSection(section.id(), section.title(), stripped(section.items())));
    QList<HistoryEntry> history;
    for (const HistoryEntry &entry : feed.history())
        history.append(HistoryEntry(stripped(entry.item()), entry.progress()));
    return HomeFeed(std::move(sliders), std::move(sections), std::move(history), stripped(feed.featured()),
                    stripped(feed.trending()));
}

TrackBundle stripped(const TrackBundle &b)
{
    // The braces fill the bundle by position, so this order must follow the bundle's own; the
    // other bundles below depend on the same thing.
    return {stripped(b.song), stripped(b.albumTracklist), stripped(b.moreByArtist), stripped(b.artistAlbums),
            stripped(b.artist)};
}

AlbumBundle stripped(const AlbumBundle &b) { return {stripped(b.album), stripped(b.tracklist), stripped(b.artist)}; }

ArtistBundle stripped(const ArtistBundle &b)
{
    // The profile and facts pass through unchanged; only the parts that hold items are stripped.
    return {stripped(b.artist), b.profile, stripped(b.topSongs), stripped(b.albums), b.facts};
}

SeriesBundle stripped(const SeriesBundle &b)
{
    // Episodes are nested inside seasons, so each season is rebuilt under its own number. One
    // without episodes stays in the list, empty.
    QList<Season> seasons;
    for (const Season &season : b.seasons) {
        QList<Episode> episodes;
        for (const Episode &episode : season.episodes())
            episodes.append(stripped(episode));
        seasons.append(Season(season.number(), std::move(episodes)));
    }
    return {stripped(b.series), std::move(seasons)};
}

PodcastBundle stripped(const PodcastBundle &b)
{
    return {stripped(b.podcast), stripped(b.relatedPodcasts), stripped(b.episodes)};
}

ExplorePage stripped(const ExplorePage &page) { return ExplorePage(stripped(page.items()), page.hasMore()); }

// ---- The rules ----

struct ItemList {
    // One bad element refuses the whole list, so a shortened list is never answered as if it were
    // complete. An empty array is valid and gives an empty list.
    static QList<MediaItem> fromJson(const QJsonValue &json)
    {
        if (!json.isArray())
            throw FormatException(QStringLiteral("a related list is not an array"));
        QList<MediaItem> items;
        for (const QJsonValue &element : json.toArray()) {
            if (!element.isObject())
                throw FormatException(QStringLiteral("a related item is not an object"));
            items.append(MediaItem::fromJson(element.toObject()));
        }
        return items;
    }
    static QJsonValue toJson(const QList<MediaItem> &items) { return json::encodeRecords(items); }
};

template<typename T>
QJsonValue toJsonValue(const T &value)
{
    // A QList has no toJson member, so the list case must be settled at compile time; a plain if
    // would not compile for it.
    if constexpr (std::is_same_v<T, QList<MediaItem>>)
        return ItemList::toJson(value);
    else
        return value.toJson();
}

template<typename T>
T fromJsonValue(const QJsonValue &json)
{
    if constexpr (std::is_same_v<T, QList<MediaItem>>) {
        return ItemList::fromJson(json);
    } else {
        // toObject answers an empty object for any other kind of value, which would hide the wrong
        // shape from T::fromJson.
        if (!json.isObject())
            throw FormatException(QStringLiteral("a cached value is not an object"));
        return T::fromJson(json.toObject());
    }
}

// Calls visit with the type tag of the rule that covers the key; nothing when none does.
template<typename Visit>
auto withRule(const QString &cacheName, const QString &key, Visit &&visit) -> decltype(visit(std::type_identity<HomeFeed>()))
{
    // The type travels in an empty std::type_identity, so no value has to be built to name it.
    // Each visit must return the same optional type, since std::nullopt is answered where no rule
    // applies.
    if (cacheName == QLatin1String("home"))
        return visit(std::type_identity<HomeFeed>());
    // The built-in explore rails ("rails#...") stay in memory; other explore entries
    // are pages.
    if (cacheName == QLatin1String("explore"))
        return key.startsWith(QLatin1String("rails#")) ? std::nullopt : visit(std::type_identity<ExplorePage>());
    if (cacheName != QLatin1String("details"))
        return std::nullopt;
    // The colon is part of each prefix and keeps similar keys apart: "movie:42" is a single item,
    // while "movieRelated:42" fails this kind of test and reaches the list rule below.
    if (key.startsWith(QLatin1String("track:")))
        return visit(std::type_identity<TrackBundle>());
    if (key.startsWith(QLatin1String("album:")))
        return visit(std::type_identity<AlbumBundle>());
    if (key.startsWith(QLatin1String("movie:")))
        return visit(std::type_identity<MediaItem>());
    if (key.startsWith(QLatin1String("series:")))
        return visit(std::type_identity<SeriesBundle>());
    if (key.startsWith(QLatin1String("podcast:")))
        return visit(std::type_identity<PodcastBundle>());
    if (key.startsWith(QLatin1String("artist:")))
        return visit(std::type_identity<ArtistBundle>());
    // This looks anywhere in the key, so it has to stay after the prefix tests; placed earlier, it
    // would also claim a "track:" key that happened to contain the same text.
    if (key.contains(QLatin1String("Related:")))
        return visit(std::type_identity<QList<MediaItem>>());
    return std::nullopt;
}

}

std::optional<QJsonValue> encode(const QString &cacheName, const QString &key, const std::any &value)
{
    return withRule(cacheName, key, [&]<typename T>(std::type_identity<T>) -> std::optional<QJsonValue> {
        // The pointer form of any_cast answers null instead of throwing when the value is empty or
        // of another type. The match is exact, so such a value is simply not encoded.
        const T *typed = std::any_cast<T>(&value);
        if (!typed)
            return std::nullopt;
        // Stripping comes before the conversion, and T selects the overload of both steps.
        return toJsonValue(stripped(*typed));
    });
}

std::optional<std::any> decode(const QString &cacheName, const QString &key, const QJsonValue &json)
{
    // Nothing here means only that no rule covers the key; a FormatException from fromJsonValue
    // passes through to the caller. The std::any holds exactly T, the type encode looks for if the
    // value is saved again.
    return withRule(cacheName, key, [&]<typename T>(std::type_identity<T>) -> std::optional<std::any> {
        return std::any(fromJsonValue<T>(json));
    });
}

}

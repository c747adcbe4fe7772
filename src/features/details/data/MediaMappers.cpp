/*
 * Turns the service's JSON bodies into media items, seasons and episodes. Most item mappers fill a
 * set of fields, starting from the shared id, title and kind, and end in one step that derives the
 * art seed from the id. Strict reads throw and so fail the whole object, while loose reads leave a
 * field unset. Seasons map their episodes through the episode mapper, and podcast episodes take
 * their subtitle, genre and seed from the podcast item, which must therefore be mapped first.
 */
#include "MediaMappers.h"

#include "DetailText.h"
#include "core/utils/StableHash.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zel {
namespace {

const QLatin1StringView kMapId("id");
const QLatin1StringView kMapTitle("title");
const QLatin1StringView kMapStream("stream_url");
const QLatin1StringView kMapDuration("duration_ms");
const QLatin1StringView kMapArtwork("artwork_url");
const QLatin1StringView kMapPremium("is_premium");

// A loosely typed duration: 0 when absent, of another type or out of range.
std::chrono::microseconds mappedDuration(const QJsonObject &json)
{
    return json::lenientMilliseconds(json, kMapDuration).value_or(std::chrono::microseconds());
}

// The strict read: an absent key gives an empty string, but a value of another type throws, so the
// object being mapped fails.
QString rawOrEmpty(const QJsonObject &json, QLatin1StringView key) { return json::optionalString(json, key).value_or(QString()); }

MediaItem::Fields baseFields(const QJsonObject &json, MediaKind kind)
{
    MediaItem::Fields fields;
    fields.kind = kind;
    fields.id = rawOrEmpty(json, kMapId);
    fields.title = rawOrEmpty(json, kMapTitle);
    return fields;
}

// Must come last, once the id is set: the seed is a hash of the id, so the same id gets the same
// seed whichever mapper built the item. A seed set earlier would be overwritten here.
MediaItem finish(MediaItem::Fields fields)
{
    fields.artSeed = stableStringHash(fields.id);
    return MediaItem(std::move(fields));
}

// An advisory element as text: strings as they are, other values as compact JSON.
QString advisoryText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // The default number format keeps six significant digits: 18 gives "18" and 16.5 gives "16.5".
    if (value.isDouble())
        return QString::number(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull())
        return QStringLiteral("null");
    // A JSON document holds an array or an object at its top, which is why the scalar values are
    // turned into text one by one above.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// Movies and series share their layout; only a movie carries a stream.
MediaItem videoItemFromJson(const QJsonObject &json, MediaKind kind)
{
    MediaItem::Fields fields = baseFields(json, kind);
    // The display genre wins; the slug stands in only when the genre is absent.
    fields.genre = detailText(json, QLatin1StringView("genre"));
    if (!fields.genre)
        fields.genre = detailText(json, QLatin1StringView("genre_slug"));
    fields.year = json::lenientTruncatedInt(json, QLatin1StringView("year"));
    // Only the parts that are present are joined, so no stray separator appears: "Drama" and 2021
    // give "Drama • 2021", the year alone gives "2021", and neither gives an empty subtitle.
    QStringList subtitle;
    if (fields.genre)
        subtitle << *fields.genre;
    if (fields.year)
        subtitle << QString::number(*fields.year);
    fields.subtitle = subtitle.join(QStringLiteral(" • "));
    const QJsonValue rating = json.value(QLatin1StringView("rating"));
    if (rating.isDouble())
        fields.rating = rating.toDouble();
    fields.description = detailText(json, QLatin1StringView("description"));
    for (const QJsonValue &advisory : json::optionalArray(json, QLatin1StringView("content_advisory")).value_or(QJsonArray()))
        fields.advisories << advisoryText(advisory);
    // The test is on the text, not on the parsed link: a stream text that does not parse still
    // gives a source, with no link but with its duration. A series gets no source even when its
    // body has a stream.
    if (kind == MediaKind::movie && detailText(json, kMapStream))
        fields.source = MediaSource(std::nullopt, detailLink(json, kMapStream), mappedDuration(json));
    fields.premiumFlag = json::optionalBool(json, kMapPremium);
    fields.artworkUrl = detailText(json, kMapArtwork);
    fields.backdropUrl = detailText(json, QLatin1StringView("backdrop_url"));
    fields.contentRating = contentRatingFromJson(json);
    return finish(std::move(fields));
}

}

MediaItem songItemFromJson(const QJsonObject &json)
{
    MediaItem::Fields fields;
    const std::optional<QString> refId = json::optionalString(json, QLatin1StringView("ref_id"));
    // An entry without its own id is identified by its reference id. Both reads are strict, so a
    // "ref_id" of another type throws even when "id" is present.
    fields.id = json::optionalString(json, kMapId).value_or(refId.value_or(QString()));
    fields.title = rawOrEmpty(json, kMapTitle);
    fields.subtitle = rawOrEmpty(json, QLatin1StringView("subtitle"));
    // Songs fill the first link of the source, while movies and episodes fill the second. The
    // source is set even without a stream, so the duration is kept.
    fields.source = MediaSource(detailLink(json, kMapStream), std::nullopt, mappedDuration(json));
    fields.artistId = detailText(json, QLatin1StringView("artist_id"));
    fields.albumId = detailText(json, QLatin1StringView("album_id"));
    fields.premiumFlag = json::optionalBool(json, kMapPremium);
    fields.artworkUrl = detailText(json, kMapArtwork);
    const std::optional<QString> refText = detailText(json, QLatin1StringView("ref_id"));
    // Kept only when it adds something: id "t1" with ref_id "r9" stores "r9", but with ref_id "r9"
    // alone the id is already "r9" and the field stays unset.
    if (refText && *refText != fields.id)
        fields.favoriteRefId = refText;
    return finish(std::move(fields));
}

MediaItem albumItemFromJson(const QJsonObject &json)
{
    MediaItem::Fields fields = baseFields(json, MediaKind::album);
    fields.subtitle = rawOrEmpty(json, QLatin1StringView("artist_name"));
    fields.genre = detailText(json, QLatin1StringView("genre_slug"));
    fields.year = json::lenientTruncatedInt(json, QLatin1StringView("year"));
    fields.artistId = detailText(json, QLatin1StringView("artist_id"));
    fields.premiumFlag = json::optionalBool(json, kMapPremium);
    fields.artworkUrl = detailText(json, kMapArtwork);
    return finish(std::move(fields));
}

MediaItem albumSummaryFromJson(const QJsonObject &json)
{
    // Fills no subtitle, genre, artist id or premium flag, unlike the full album mapper.
    MediaItem::Fields fields = baseFields(json, MediaKind::album);
    fields.year = json::lenientTruncatedInt(json, QLatin1StringView("year"));
    fields.artworkUrl = detailText(json, kMapArtwork);
    return finish(std::move(fields));
}

MediaItem artistItemFromJson(const QJsonObject &json)
{
    MediaItem::Fields fields;
    fields.kind = MediaKind::artist;
    fields.id = rawOrEmpty(json, kMapId);
    fields.title = rawOrEmpty(json, QLatin1StringView("name"));
    // The same key is read twice. The strict read makes a "genre" of another type throw, and the
    // loose one below stores the text with its character references resolved.
    fields.subtitle = rawOrEmpty(json, QLatin1StringView("genre"));
    fields.genre = detailText(json, QLatin1StringView("genre"));
    fields.description = detailText(json, QLatin1StringView("bio"));
    fields.artworkUrl = detailText(json, QLatin1StringView("image_url"));
    return finish(std::move(fields));
}

MediaItem movieItemFromJson(const QJsonObject &json) { return videoItemFromJson(json, MediaKind::movie); }

MediaItem seriesItemFromJson(const QJsonObject &json) { return videoItemFromJson(json, MediaKind::series); }

std::optional<ContentRating> contentRatingFromJson(const QJsonObject &json)
{
    const QJsonValue value = json.value(QLatin1StringView("content_rating"));
    if (!value.isObject())
        return std::nullopt;
    return ContentRating::fromJson(value.toObject());
}

Season seasonFromJson(const QJsonObject &json)
{
    // A season without a readable number becomes season 0, and its episodes with it.
    const int number = json::lenientTruncatedInt(json, QLatin1StringView("number")).value_or(0);
    // The season's number wins over whatever its episodes say.
    QList<Episode> episodes = detailListFromJson(json, QLatin1StringView("episodes"), [number](QJsonObject episode) {
        // Changes the lambda's own copy of the episode, before the mapper reads the same key back.
        // In season 2, an episode that says 5 comes out as season 2.
        episode.insert(QLatin1StringView("season_number"), number);
        return episodeFromJson(episode);
    });
    return Season(number, std::move(episodes));
}

Episode episodeFromJson(const QJsonObject &json)
{
    // The source is given an empty value up front and replaced below, once the duration it shares
    // with the episode has been read.
    Episode::Fields fields{.source = MediaSource(std::nullopt, std::nullopt, {})};
    fields.id = rawOrEmpty(json, kMapId);
    fields.seasonNumber = json::lenientTruncatedInt(json, QLatin1StringView("season_number")).value_or(0);
    fields.episodeNumber = json::lenientTruncatedInt(json, QLatin1StringView("number")).value_or(0);
    fields.title = rawOrEmpty(json, kMapTitle);
    fields.duration = mappedDuration(json);
    fields.source = MediaSource(std::nullopt, detailLink(json, kMapStream), fields.duration);
    fields.artworkUrl = detailText(json, kMapArtwork);
    fields.synopsis = detailText(json, QLatin1StringView("synopsis"));
    return Episode(std::move(fields));
}

MediaItem podcastItemFromJson(const QJsonObject &json)
{
    MediaItem::Fields fields = baseFields(json, MediaKind::podcast);
    fields.subtitle = rawOrEmpty(json, QLatin1StringView("author"));
    fields.genre = detailText(json, QLatin1StringView("genre"));
    fields.description = detailText(json, QLatin1StringView("description"));
    const QJsonArray recent = json::optionalArray(json, QLatin1StringView("recent_episodes")).value_or(QJsonArray());
    if (!recent.isEmpty()) {
        // The first element is taken as the newest, so the list's order decides what the podcast
        // item plays. An element that is not an object reads as an empty one and leaves the
        // podcast without a source.
        const QJsonObject newest = recent.first().toObject();
        if (detailText(newest, kMapStream))
            fields.source = MediaSource(detailLink(newest, kMapStream), std::nullopt, mappedDuration(newest));
    }
    fields.artworkUrl = detailText(json, kMapArtwork);
    return finish(std::move(fields));
}

QList<MediaItem> podcastEpisodeItemsFromJson(const QJsonObject &json, const MediaItem &podcast)
{
    const QJsonArray recent = json::optionalArray(json, QLatin1StringView("recent_episodes")).value_or(QJsonArray());
    QList<MediaItem> episodes;
    for (qsizetype i = 0; i < recent.size(); ++i) {
        // Seeds follow the position in the list, so a dropped element keeps its gap.
        if (!recent.at(i).isObject()) {
            json::reportDroppedElement(QLatin1StringView("recent_episodes"), i, QStringLiteral("not an object"));
            continue;
        }
        const QJsonObject episode = recent.at(i).toObject();
        // Caught inside the loop, so one episode that does not read is reported and dropped while
        // the others are kept.
        try {
            MediaItem::Fields fields = baseFields(episode, MediaKind::podcast);
            fields.subtitle = podcast.title();
            // With a podcast seed of 100, elements 0, 1 and 2 get 101, 102 and 103; if element 1
            // is dropped, the last still gets 103. The item is built directly below, because the
            // shared finishing step would replace this seed with a hash of the id.
            fields.artSeed = podcast.artSeed() + i + 1;
            fields.genre = podcast.genre();
            fields.description = detailText(episode, QLatin1StringView("description"));
            if (detailText(episode, kMapStream))
                fields.source = MediaSource(detailLink(episode, kMapStream), std::nullopt, mappedDuration(episode));
            // The kind is the same as the podcast's own, so this flag is what tells an episode
            // from its show.
            fields.isPodcastEpisode = true;
            episodes << MediaItem(std::move(fields));
        } catch (const FormatException &e) {
            json::reportDroppedElement(QLatin1StringView("recent_episodes"), i, e.text());
        }
    }
    return episodes;
}

}

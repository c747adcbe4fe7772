/*
 * Decodes, encodes, copies and hashes catalogue items. Decoding gathers the fields into one
 * record, which the constructor freezes behind a shared pointer; a change goes through copyWith,
 * which builds a new record and leaves the old one to its other holders. Reading and writing share
 * the key constants below, and a key left out in writing stands for the value that reading gives a
 * missing key. A new field must be added by hand to fromJson, toJson and qHash, while equality
 * picks it up by itself.
 */
#include "MediaItem.h"

#include "JsonFields.h"
#include "ValueHash.h"
#include "core/utils/IsoDateTime.h"

namespace zel {
namespace {

constexpr QLatin1StringView kId("id");
constexpr QLatin1StringView kTitle("title");
constexpr QLatin1StringView kSubtitle("subtitle");
constexpr QLatin1StringView kKind("kind");
constexpr QLatin1StringView kArtSeed("artSeed");
constexpr QLatin1StringView kSource("source");
constexpr QLatin1StringView kGenre("genre");
constexpr QLatin1StringView kYear("year");
constexpr QLatin1StringView kRating("rating");
constexpr QLatin1StringView kArtistId("artistId");
constexpr QLatin1StringView kAlbumId("albumId");
constexpr QLatin1StringView kDescription("description");
constexpr QLatin1StringView kAdvisories("advisories");
constexpr QLatin1StringView kTrailerSource("trailerSource");
constexpr QLatin1StringView kIsExplicit("isExplicit");
constexpr QLatin1StringView kPremiumFlag("premiumFlag");
constexpr QLatin1StringView kArtworkUrl("artworkUrl");
constexpr QLatin1StringView kBackdropUrl("backdropUrl");
constexpr QLatin1StringView kContentRating("contentRating");
// This key and the next are spelled with an underscore, unlike the rest. With another spelling,
// records already written would read as having no artist or album name.
constexpr QLatin1StringView kArtistName("artist_name");
constexpr QLatin1StringView kAlbumName("album_name");
constexpr QLatin1StringView kFavoriteRefId("favoriteRefId");
constexpr QLatin1StringView kViews("views");
constexpr QLatin1StringView kReleasedAt("releasedAt");
constexpr QLatin1StringView kIsPodcastEpisode("isPodcastEpisode");

// Fails in two ways: requireString throws when the key is missing or not text, and the throw below
// covers text that names no kind. Case counts, so "Song" is refused.
MediaKind readKind(const QJsonObject &json)
{
    const QString name = json::requireString(json, kKind);
    if (const auto kind = mediaKindFromName(name))
        return *kind;
    throw FormatException(QStringLiteral("\"kind\" has no kind named \"%1\"").arg(name));
}

// A missing or null key gives nothing, but a value that is not an object throws, so a malformed
// source fails the whole item.
std::optional<MediaSource> readSource(const QJsonObject &json, QLatin1StringView key)
{
    if (const auto object = json::optionalObject(json, key))
        return MediaSource::fromJson(*object);
    return std::nullopt;
}

// Lenient on purpose: a release date the client cannot read is shown as unknown.
std::optional<QDateTime> readReleasedAt(const QJsonObject &json)
{
    // value() answers an undefined value for a missing key, which is not a string, so missing,
    // null and mistyped dates all take the same path.
    const QJsonValue value = json.value(kReleasedAt);
    return value.isString() ? readIsoDateTime(value.toString()) : std::nullopt;
}

}

// The pointer is set here and never null afterwards, because moving an item copies it; the
// accessors rely on this and dereference without a check. The record is const, so no holder can
// change it for the others.
MediaItem::MediaItem(Fields fields) : m_fields(std::make_shared<const Fields>(std::move(fields))) {}

MediaItem MediaItem::fromJson(const QJsonObject &json)
{
    // Decoded ahead of the braces below, so a content rating of the wrong type is reported before
    // a missing "id".
    std::optional<ContentRating> contentRating;
    if (const auto object = json::optionalObject(json, kContentRating))
        contentRating = ContentRating::fromJson(*object);

    // Designated initialisers must follow the order in which Fields declares its members, so a new
    // field goes in the same place in both.
    return MediaItem(Fields{
        .id = json::requireString(json, kId),
        .title = json::requireString(json, kTitle),
        .subtitle = json::requireString(json, kSubtitle),
        .kind = readKind(json),
        .artSeed = json::requireInteger(json, kArtSeed),
        .source = readSource(json, kSource),
        .genre = json::optionalString(json, kGenre),
        .year = json::optionalInt(json, kYear),
        .rating = json::optionalNumber(json, kRating),
        .artistId = json::optionalString(json, kArtistId),
        .albumId = json::optionalString(json, kAlbumId),
        .description = json::optionalString(json, kDescription),
        .advisories = json::stringListOrEmpty(json, kAdvisories),
        .trailerSource = readSource(json, kTrailerSource),
        .isExplicit = json::boolOr(json, kIsExplicit, false),
        .premiumFlag = json::optionalBool(json, kPremiumFlag),
        .artworkUrl = json::optionalString(json, kArtworkUrl),
        .backdropUrl = json::optionalString(json, kBackdropUrl),
        .contentRating = std::move(contentRating),
        .artistName = json::optionalString(json, kArtistName),
        .albumName = json::optionalString(json, kAlbumName),
        .favoriteRefId = json::optionalString(json, kFavoriteRefId),
        .views = json::optionalTruncatedNumber(json, kViews),
        .releasedAt = readReleasedAt(json),
        .isPodcastEpisode = json::boolOr(json, kIsPodcastEpisode, false),
    });
}

QJsonObject MediaItem::toJson() const
{
    const Fields &f = *m_fields;
    QJsonObject json;
    json.insert(kId, f.id);
    json.insert(kTitle, f.title);
    json.insert(kSubtitle, f.subtitle);
    json.insert(kKind, mediaKindName(f.kind));
    json.insert(kArtSeed, f.artSeed);
    if (f.source)
        json.insert(kSource, f.source->toJson());
    json::insertIfPresent(json, kGenre, f.genre);
    json::insertIfPresent(json, kYear, f.year);
    json::insertIfPresent(json, kRating, f.rating);
    json::insertIfPresent(json, kArtistId, f.artistId);
    json::insertIfPresent(json, kAlbumId, f.albumId);
    json::insertIfPresent(json, kDescription, f.description);
    if (!f.advisories.isEmpty())
        json.insert(kAdvisories, QJsonArray::fromStringList(f.advisories));
    if (f.trailerSource)
        json.insert(kTrailerSource, f.trailerSource->toJson());
    // A false flag needs no key, since boolOr gives false for a missing one.
    if (f.isExplicit)
        json.insert(kIsExplicit, true);
    // Here false is written too, because absent means something else: a movie flagged false would
    // read back without a flag and count as premium.
    json::insertIfPresent(json, kPremiumFlag, f.premiumFlag);
    json::insertIfPresent(json, kArtworkUrl, f.artworkUrl);
    json::insertIfPresent(json, kBackdropUrl, f.backdropUrl);
    if (f.contentRating)
        json.insert(kContentRating, f.contentRating->toJson());
    json::insertIfPresent(json, kArtistName, f.artistName);
    json::insertIfPresent(json, kAlbumName, f.albumName);
    json::insertIfPresent(json, kFavoriteRefId, f.favoriteRefId);
    json::insertIfPresent(json, kViews, f.views);
    // The format with milliseconds keeps the part of a second that plain ISODate would cut off.
    if (f.releasedAt)
        json.insert(kReleasedAt, f.releasedAt->toString(Qt::ISODateWithMs));
    if (f.isPodcastEpisode)
        json.insert(kIsPodcastEpisode, true);
    return json;
}

QJsonObject MediaItem::toJsonWithoutSource() const
{
    // Works on the fresh object toJson returned, so the item itself keeps its source. The key is
    // optional, and the result still decodes, to an item without one.
    QJsonObject json = toJson();
    json.remove(kSource);
    return json;
}

// Copies the whole record first, as the shared one is const. Even with no changes the result has a
// record of its own, so comparing it with the old item goes field by field.
MediaItem MediaItem::copyWith(const Changes &changes) const
{
    Fields fields = *m_fields;
    if (changes.artworkUrl)
        fields.artworkUrl = changes.artworkUrl;
    if (changes.backdropUrl)
        fields.backdropUrl = changes.backdropUrl;
    // Tests whether a replacement was given, not its value, so a change to false does take effect.
    if (changes.premiumFlag)
        fields.premiumFlag = changes.premiumFlag;
    if (changes.source)
        fields.source = changes.source;
    return MediaItem(std::move(fields));
}

bool MediaItem::isPremium() const
{
    // A movie flagged false is not premium, a movie without a flag is, and a song without a flag
    // is not.
    return m_fields->premiumFlag.value_or(kind() == MediaKind::movie || kind() == MediaKind::series);
}

// Takes in the contents of the record, not its address, and covers every field that equality
// compares. Two items decoded separately from the same JSON therefore have the same hash.
size_t qHash(const MediaItem &item, size_t seed)
{
    const MediaItem::Fields &f = item.fields();
    return ValueHash(seed)
        .add(f.id, f.title, f.subtitle, int(f.kind), f.artSeed, f.source, f.genre, f.year, f.rating, f.artistId,
             f.albumId, f.description, f.advisories, f.trailerSource, f.isExplicit, f.premiumFlag, f.artworkUrl,
             f.backdropUrl, f.contentRating, f.artistName, f.albumName, f.favoriteRefId, f.views, f.releasedAt,
             f.isPodcastEpisode)
        .result();
}

}

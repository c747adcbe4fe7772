/*
 * Turns catalogue JSON into media items, one record or a whole list at a time. Missing fields fall
 * back to defaults or stay unset instead of failing the record, while a list of the wrong shape
 * throws. The order inside a record matters: the id is settled before the art seed made from it,
 * and the kind before the stream address, whose slot depends on it.
 */
#include "CatalogueItemMapper.h"

#include "base/AppException.h"
#include "core/models/JsonFields.h"
#include "core/utils/IsoDateTime.h"
#include "core/utils/StableHash.h"

namespace zel {
namespace {

// The kind the content type names, by exact comparison; a playlist opens as an album.
std::optional<MediaKind> catalogueKindOfContentType(const QString &contentType)
{
    // Case counts: "Album" matches nothing here, and the mapper then falls back to the record's
    // kind name.
    static const QList<std::pair<QLatin1StringView, MediaKind>> table{
        {QLatin1StringView("album"), MediaKind::album},   {QLatin1StringView("artist"), MediaKind::artist},
        {QLatin1StringView("podcast"), MediaKind::podcast}, {QLatin1StringView("playlist"), MediaKind::album},
        {QLatin1StringView("movie"), MediaKind::movie},   {QLatin1StringView("series"), MediaKind::series},
        {QLatin1StringView("song"), MediaKind::song},
    };
    for (const auto &[name, kind] : table) {
        if (contentType == name)
            return kind;
    }
    return std::nullopt;
}

std::optional<QDateTime> catalogueReleaseDate(const QJsonObject &json)
{
    const std::optional<QString> text = json::lenientText(json, QLatin1StringView("released_at"));
    return text ? readIsoDateTime(*text) : std::nullopt;
}

}

MediaItem mediaItemFromJson(const QJsonObject &json)
{
    const QString contentType = json::optionalString(json, QLatin1StringView("content_type")).value_or(QStringLiteral("song"));
    const QString kindName = json::optionalString(json, QLatin1StringView("kind")).value_or(QStringLiteral("song"));
    const std::optional<QString> id = json::optionalString(json, QLatin1StringView("id"));
    const std::optional<QString> refId = json::optionalString(json, QLatin1StringView("ref_id"));
    const std::optional<QString> streamUrl = json::optionalString(json, QLatin1StringView("stream_url"));
    const std::optional<QString> parentId = json::optionalString(json, QLatin1StringView("parent_id"));

    MediaItem::Fields fields;
    // The reference id steps in only when no id is read; with neither, the item has an empty id.
    fields.id = id ? *id : refId.value_or(QString());
    fields.title = json::optionalString(json, QLatin1StringView("title")).value_or(QString());
    fields.subtitle = json::optionalString(json, QLatin1StringView("subtitle")).value_or(QString());
    fields.premiumFlag = json::optionalBool(json, QLatin1StringView("is_premium"));
    fields.views = json::optionalTruncatedNumber(json, QLatin1StringView("views"));

    // An episode is a podcast whatever its content type says. Otherwise the content type decides,
    // and the kind name counts only for a type the table lacks. A missing content type reads as
    // "song", which the table has, so the kind name is not consulted then either.
    fields.isPodcastEpisode = kindName == QLatin1StringView("podcast_episode");
    if (fields.isPodcastEpisode)
        fields.kind = MediaKind::podcast;
    else if (const auto kind = catalogueKindOfContentType(contentType))
        fields.kind = *kind;
    else
        fields.kind = mediaKindFromName(kindName).value_or(MediaKind::song);

    // Derived from the id, so the same item gets the same seed on every load.
    fields.artSeed = stableStringHash(fields.id);
    // An empty or invalid address leaves the source unset, and the item is still returned.
    if (streamUrl && !streamUrl->isEmpty()) {
        const QUrl url(*streamUrl, QUrl::TolerantMode);
        if (url.isValid()) {
            // Movies and series put the address in the second slot of the source, other kinds in
            // the first, and the unused slot stays empty. A missing duration becomes zero.
            const bool video = fields.kind == MediaKind::movie || fields.kind == MediaKind::series;
            fields.source = MediaSource(video ? std::nullopt : std::optional(url), video ? std::optional(url) : std::nullopt,
                                        json::lenientMilliseconds(json, QLatin1StringView("duration_ms")).value_or(std::chrono::microseconds()));
        }
    }
    // What the parent is depends on the content type as sent, not on the mapped kind: an album's
    // parent is its artist, a song's is its album. A playlist also maps to the album kind but gets
    // no artist id from its parent.
    if (contentType == QLatin1StringView("album"))
        fields.artistId = parentId;
    else if (contentType == QLatin1StringView("song"))
        fields.albumId = parentId;

    fields.artworkUrl = json::lenientText(json, QLatin1StringView("artwork_url"));
    fields.backdropUrl = json::lenientText(json, QLatin1StringView("backdrop_url"));
    fields.artistName = json::lenientText(json, QLatin1StringView("artist_name"));
    fields.albumName = json::lenientText(json, QLatin1StringView("album_name"));
    fields.releasedAt = catalogueReleaseDate(json);
    // What the profile filter reads, when the answer carries it.
    fields.isExplicit = json::optionalBool(json, QLatin1StringView("explicit")).value_or(false);
    fields.advisories = json::stringListOrEmpty(json, QLatin1StringView("content_advisory"));
    if (const std::optional<QJsonObject> rating = json::optionalObject(json, QLatin1StringView("content_rating")))
        fields.contentRating = ContentRating::fromJson(*rating);
    return MediaItem(std::move(fields));
}

// A missing or null list counts as empty, but any other value that is not an array, such as an
// object or a string, throws a FormatException, so callers must be ready for it.
QList<MediaItem> mediaItemListFromJson(const QJsonValue &raw)
{
    if (raw.isUndefined() || raw.isNull())
        return {};
    if (!raw.isArray())
        throw FormatException(QStringLiteral("a catalogue list is not a list"));
    return json::decodeRecords(raw.toArray(), QLatin1StringView("items"), mediaItemFromJson);
}

}

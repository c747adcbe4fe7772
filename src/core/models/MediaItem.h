#pragma once

#include "ContentRating.h"
#include "MediaKind.h"
#include "MediaSource.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zel {

// A catalogue item: the value every list, queue, cache and page passes around. Copies
// share one immutable record, so copying is as cheap as a pointer.
class MediaItem {
public:
    // Every field in declaration order, which is also the order of the JSON keys.
    struct Fields {
        QString id;
        QString title;
        QString subtitle;
        MediaKind kind = MediaKind::song;
        qint64 artSeed = 0; // seed of the generated placeholder artwork
        std::optional<MediaSource> source;
        std::optional<QString> genre;
        std::optional<int> year;
        std::optional<double> rating;
        std::optional<QString> artistId;
        std::optional<QString> albumId;
        std::optional<QString> description;
        QStringList advisories; // shown before play
        std::optional<MediaSource> trailerSource;
        bool isExplicit = false;
        std::optional<bool> premiumFlag;
        std::optional<QString> artworkUrl;
        std::optional<QString> backdropUrl;
        std::optional<ContentRating> contentRating;
        std::optional<QString> artistName;
        std::optional<QString> albumName;
        std::optional<QString> favoriteRefId; // the item's reference in the favourites list
        std::optional<qint64> views;
        std::optional<QDateTime> releasedAt;
        bool isPodcastEpisode = false;

        bool operator==(const Fields &) const = default;
    };

    // The replacements copyWith accepts. A field left absent keeps its old value, so
    // copyWith never clears a field.
    struct Changes {
        std::optional<QString> artworkUrl;
        std::optional<QString> backdropUrl;
        std::optional<bool> premiumFlag;
        std::optional<MediaSource> source;
    };

    explicit MediaItem(Fields fields);
    // Copies only (moves copy too): an item that was moved from stays a valid item.
    MediaItem(const MediaItem &) = default;
    MediaItem &operator=(const MediaItem &) = default;

    // Throws FormatException for a missing required key, a value of the wrong type or a
    // kind name that is not a kind. "releasedAt" that is not a date reads as absent.
    static MediaItem fromJson(const QJsonObject &json);
    // Leaves out absent optional fields, empty advisories and false flags.
    QJsonObject toJson() const;
    // toJson without "source", so signed stream addresses never reach disk.
    QJsonObject toJsonWithoutSource() const;
    MediaItem copyWith(const Changes &changes) const;

    const Fields &fields() const { return *m_fields; }

    const QString &id() const { return m_fields->id; }
    const QString &title() const { return m_fields->title; }
    const QString &subtitle() const { return m_fields->subtitle; }
    MediaKind kind() const { return m_fields->kind; }
    qint64 artSeed() const { return m_fields->artSeed; }
    const std::optional<MediaSource> &source() const { return m_fields->source; }
    const std::optional<QString> &genre() const { return m_fields->genre; }
    const std::optional<int> &year() const { return m_fields->year; }
    const std::optional<double> &rating() const { return m_fields->rating; }
    const std::optional<QString> &artistId() const { return m_fields->artistId; }
    const std::optional<QString> &albumId() const { return m_fields->albumId; }
    const std::optional<QString> &description() const { return m_fields->description; }
    const QStringList &advisories() const { return m_fields->advisories; }
    const std::optional<MediaSource> &trailerSource() const { return m_fields->trailerSource; }
    bool isExplicit() const { return m_fields->isExplicit; }
    const std::optional<bool> &premiumFlag() const { return m_fields->premiumFlag; }
    const std::optional<QString> &artworkUrl() const { return m_fields->artworkUrl; }
    const std::optional<QString> &backdropUrl() const { return m_fields->backdropUrl; }
    const std::optional<ContentRating> &contentRating() const { return m_fields->contentRating; }
    const std::optional<QString> &artistName() const { return m_fields->artistName; }
    const std::optional<QString> &albumName() const { return m_fields->albumName; }
    const std::optional<QString> &favoriteRefId() const { return m_fields->favoriteRefId; }
    const std::optional<qint64> &views() const { return m_fields->views; }
    const std::optional<QDateTime> &releasedAt() const { return m_fields->releasedAt; }
    bool isPodcastEpisode() const { return m_fields->isPodcastEpisode; }

    MediaShape shape() const { return zel::shape(kind()); }
    // The server's flag when it sent one; otherwise movies and series are premium.
    bool isPremium() const;

    friend bool operator==(const MediaItem &a, const MediaItem &b)
    {
        return a.m_fields == b.m_fields || *a.m_fields == *b.m_fields;
    }

private:
    std::shared_ptr<const Fields> m_fields;
};

size_t qHash(const MediaItem &item, size_t seed = 0);

}

#pragma once

#include "core/models/MediaKind.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace zel {

class MediaItem;
struct WatchHistoryEntry;

// One row of a library list: a liked, saved or half-watched title, or a playlist.
struct LibraryEntry {
    QString id;                          // a media id, or a playlist id for playlist rows
    QString title;
    QString subtitle;
    qint64 artSeed = 0;                  // placeholder artwork when there is no URL
    MediaKind kind = MediaKind::song;
    QString routeId;                     // what opening the row shows: an episode's series
    std::optional<double> progress;      // 0–1, continue-watching rows only
    bool isPremium = false;
    std::optional<QString> artworkUrl;   // never empty
    std::optional<qsizetype> itemCount;  // playlist rows only

    // A like record of the server: its likeRecordRefId; "title" (the id when missing
    // or empty), "subtitle", "artwork_url"; "album" rows are albums and
    // every other type a song.
    static LibraryEntry fromLikeJson(const QJsonObject &json);
    // The row of a known item: its own title, subtitle, kind, seed, premium flag and
    // artwork (the backdrop first).
    static LibraryEntry fromItem(const MediaItem &item);
    // A continue-watching row: the title of the item behind the history id when one is
    // known (the id otherwise); an episode keeps its own id and opens its series.
    static LibraryEntry fromHistory(const WatchHistoryEntry &entry);

    bool operator==(const LibraryEntry &) const = default;
};

// The media id of a like record of the server: "ref_id", else "id", else empty.
QString likeRecordRefId(const QJsonObject &json);

}

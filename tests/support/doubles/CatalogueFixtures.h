/*
 * Builds media items for tests through the Fields aggregate, where a field left out of the
 * initialiser keeps its default. The sparse builder derives its texts from the id, while the full
 * one uses fixed values, so two full items of the same kind differ in their ids alone.
 */
#pragma once

#include "core/models/MediaItem.h"

#include <QDateTime>
#include <chrono>

namespace zel::test {

// An item with only the required fields set.
inline MediaItem minimalItem(const QString &id, MediaKind kind = MediaKind::song)
{
    // For the id "a" the title is "Title a" and the subtitle "Subtitle a", so a text on screen
    // leads back to its item.
    return MediaItem(MediaItem::Fields{
        .id = id,
        .title = QStringLiteral("Title ") + id,
        .subtitle = QStringLiteral("Subtitle ") + id,
        .kind = kind,
        .artSeed = 7,
    });
}

// An item with every field set to a value other than its default.
inline MediaItem fullItem(const QString &id, MediaKind kind = MediaKind::movie)
{
    using namespace std::chrono_literals;
    // Designated initialisers have to follow the declaration order of Fields, so a new field goes
    // in at its declared place. The seed is 2^53 + 1, which a double would round to
    // 9007199254740992. The release time carries 89 ms, so a conversion that cuts to whole seconds
    // shows up as a difference.
    return MediaItem(MediaItem::Fields{
        .id = id,
        .title = QStringLiteral("Neon Tide"),
        .subtitle = QStringLiteral("Season one"),
        .kind = kind,
        .artSeed = 9007199254740993, // beyond double precision: must survive as an integer
        .source = MediaSource(QUrl(QStringLiteral("https://media.example/a.m3u8?sig=1")),
                              QUrl(QStringLiteral("https://media.example/v.m3u8")), 5min + 12s),
        .genre = QStringLiteral("Drama"),
        .year = 2021,
        .rating = 4.5,
        .artistId = QStringLiteral("ar1"),
        .albumId = QStringLiteral("al1"),
        .description = QStringLiteral("A city under water."),
        .advisories = {QStringLiteral("violence"), QStringLiteral("language")},
        .trailerSource = MediaSource(std::nullopt, QUrl(QStringLiteral("https://media.example/t.mp4")), 90s),
        .isExplicit = true,
        .premiumFlag = false,
        .artworkUrl = QStringLiteral("https://img.example/a.jpg"),
        .backdropUrl = QStringLiteral("https://img.example/b.jpg"),
        .contentRating = ContentRating(false, true, 18, QStringLiteral("R"), QStringList{QStringLiteral("gore")}),
        .artistName = QStringLiteral("Sara N."),
        .albumName = QStringLiteral("Tides"),
        .favoriteRefId = QStringLiteral("fav-9"),
        .views = 120034,
        .releasedAt = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 89), Qt::UTC),
        .isPodcastEpisode = true,
    });
}

}

#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QList>
#include <optional>

namespace zel {

class DetailRepository;

// What a card or a media tap plays, before the profile gate starts it.
struct CardPlayQueue {
    QList<MediaItem> queue;
    qsizetype startIndex = 0;
};

// A song card plays the songs of its rail (other kinds left out, order kept) from the
// tapped one; a card of another kind plays nothing this way.
std::optional<CardPlayQueue> cardPlayQueue(const QList<MediaItem> &items, qsizetype index);

// How a media tap finds its list: a song plays like its card, a movie or a podcast
// alone, an album its track list and a series its first season, both fetched first.
enum class MediaPlayRoute { cardQueue, single, fetchAlbum, fetchSeries, none };
MediaPlayRoute mediaPlayRoute(const MediaItem &item);

// The fetched list of an album or series tap; any failure gives an empty list. A series'
// seasons are registered with the player so its episodes can be located.
QCoro::Task<QList<MediaItem>> fetchMediaPlayList(MediaItem item, const DetailRepository &repository);

}

/*
 * Turns a playlist into items to show and works out how long each one lasts. Display data carried
 * by the playlist takes precedence; otherwise its ids are resolved one by one.
 */
#include "PlaylistDisplayItems.h"

#include "core/library/LibraryItemResolver.h"
#include "core/utils/StableHash.h"

namespace zel {

QList<MediaItem> playlistDisplayItems(const Playlist &playlist)
{
    QList<MediaItem> items;
    // The choice is made for the whole playlist: once there is any metadata, itemIds is not
    // consulted, not even for ids the metadata lacks.
    if (!playlist.itemMeta().isEmpty()) {
        items.reserve(playlist.itemMeta().size());
        for (const PlaylistItemMeta &meta : playlist.itemMeta()) {
            items << MediaItem(MediaItem::Fields{
                .id = meta.refId,
                .title = meta.title,
                .subtitle = meta.subtitle,
                .kind = meta.kind,
                .artSeed = stableStringHash(meta.refId),
                .artworkUrl = meta.artworkUrl,
            });
        }
        return items;
    }
    for (const QString &id : playlist.itemIds()) {
        if (std::optional<MediaItem> item = resolveLibraryItem(id))
            items << std::move(*item);
    }
    return items;
}

QHash<QString, std::chrono::milliseconds> playlistItemDurations(const Playlist &playlist,
                                                                const QList<MediaItem> &displayItems)
{
    QHash<QString, std::chrono::milliseconds> durations;
    for (const PlaylistItemMeta &meta : playlist.itemMeta()) {
        // A missing or zero length is not recorded, which leaves the id open for the media
        // source's length in the next loop.
        if (meta.durationMs.value_or(0) > 0)
            durations.insert(meta.refId, std::chrono::milliseconds(*meta.durationMs));
    }
    for (const MediaItem &item : displayItems) {
        if (durations.contains(item.id()) || !item.source())
            continue;
        // The cast cuts off fractions of a millisecond, so the test for zero comes after it; a
        // shorter length counts as unknown.
        const auto duration = std::chrono::duration_cast<std::chrono::milliseconds>(item.source()->duration());
        if (duration.count() > 0)
            durations.insert(item.id(), duration);
    }
    return durations;
}

}

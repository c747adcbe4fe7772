#pragma once

#include "OrderedMap.h"
#include "core/models/MediaItem.h"

#include <QList>
#include <QString>
#include <optional>

namespace zel {

// The most recent catalogue items seen anywhere in the app, by id, so that playback,
// navigation, deep links and the library can resolve an id to an item.
class MediaItemRegistry {
public:
    using ItemsById = OrderedMap<QString, MediaItem>;

    static constexpr qsizetype capacity = 512;

    // Stores the item as the most recent, replacing an older item of its id; the oldest
    // beyond the capacity are dropped.
    void registerItem(const MediaItem &item);
    void registerAll(const QList<MediaItem> &items);

    // Does not count as a use: a looked-up item ages like any other.
    std::optional<MediaItem> lookup(const QString &id) const;

    // A copy of every item by id, oldest first, as it stands at the moment of the call.
    ItemsById byId() const { return m_items; }

private:
    ItemsById m_items;
};

// The process registry, created on first use. Tests install their own with
// setMediaItemRegistry and pass nullptr to restore the default.
MediaItemRegistry &mediaItemRegistry();
void setMediaItemRegistry(MediaItemRegistry *registry);

}

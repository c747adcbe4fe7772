#pragma once

#include "MediaItem.h"

#include <QJsonObject>
#include <QList>

namespace zel {

// A page of explore items as the explore cache keeps it on disk.
class ExplorePage {
public:
    ExplorePage(QList<MediaItem> items, bool hasMore) : m_items(std::move(items)), m_hasMore(hasMore) {}

    // Strict: "items" must be a list of item objects and "hasMore" a boolean; anything
    // else throws FormatException, and the cache drops the entry.
    static ExplorePage fromJson(const QJsonObject &json);
    // Exactly {"items": [...], "hasMore": bool}.
    QJsonObject toJson() const;

    const QList<MediaItem> &items() const { return m_items; }
    bool hasMore() const { return m_hasMore; }

    bool operator==(const ExplorePage &) const = default;

private:
    QList<MediaItem> m_items;
    bool m_hasMore = false;
};

}

/*
 * Keeps recent items by id in an OrderedMap and gives access to the registry in use, either an
 * installed one or the process default.
 */
#include "MediaItemRegistry.h"

#include "base/ProcessServices.h"

namespace zel {
namespace {

MediaItemRegistry *g_installed = nullptr;

}

void MediaItemRegistry::registerItem(const MediaItem &item)
{
    m_items.insertNewest(item.id(), item);
    // At 512 items, a new id drops the oldest, while a known id is replaced without growing the
    // map.
    while (m_items.size() > capacity)
        m_items.removeOldest();
}

void MediaItemRegistry::registerAll(const QList<MediaItem> &items)
{
    // The last item in the list ends up newest, and of two with the same id the later one stays.
    for (const MediaItem &item : items)
        registerItem(item);
}

std::optional<MediaItem> MediaItemRegistry::lookup(const QString &id) const
{
    if (const MediaItem *item = m_items.find(id))
        return *item;
    return std::nullopt;
}

MediaItemRegistry &mediaItemRegistry()
{
    if (g_installed)
        return *g_installed;
    return ProcessServices::get([] { return std::make_unique<MediaItemRegistry>(); });
}

void setMediaItemRegistry(MediaItemRegistry *registry) { g_installed = registry; }

}

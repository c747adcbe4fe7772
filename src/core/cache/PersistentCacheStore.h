#pragma once

#include "AppCache.h"
#include "core/storage/KeyValueStore.h"

#include <QList>
#include <QPair>
#include <functional>

namespace zel {

// Keeps the entries of the process caches across restarts. Every put of a value the
// codec knows is written at once to the preferences store under
// "cache." + cache name + "." + key, as {"t": save time in ms, "ver": version, "v": value,
// "lang": the interface language it was fetched in}, and listed in the manifest
// "cache.manifest.v1" (oldest first, at most 48 pairs across all caches). At start,
// hydrate restores the listed entries of the interface's language, oldest first, with
// their old save times; attach then starts saving. Saving never fails the caller, and an
// entry that cannot be read back is deleted on its own.
class PersistentCacheStore {
public:
    static constexpr qsizetype kMaxEntries = 48;
    static constexpr QLatin1StringView kManifestKey{"cache.manifest.v1"};

    // The interface's language code at the moment it is asked.
    using LanguageSource = std::function<QString()>;

    PersistentCacheStore(KeyValueStore &preferences, AppCache &cache, LanguageSource language);

    void hydrate();
    // Installs the put listener of the home, details and explore caches. The listeners
    // hold only the preferences store, which outlives the caches.
    void attach();

    static QString entryKey(const QString &cacheName, const QString &key);

private:
    KeyValueStore &m_preferences;
    AppCache &m_cache;
    LanguageSource m_language;
};

}

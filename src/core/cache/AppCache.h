#pragma once

#include "AsyncCache.h"

#include <any>

namespace zel {

// The process's response caches. Values are untyped; each repository knows the type it
// keeps under its keys.
class AppCache {
public:
    using Cache = AsyncCache<std::any>;

    static constexpr qsizetype homeEntries = 4;
    static constexpr qsizetype detailsEntries = 64;
    static constexpr qsizetype exploreEntries = 32;

    Cache &home() { return m_home; }
    Cache &details() { return m_details; }
    Cache &explore() { return m_explore; }

    // The home feed depends on the viewer; detail keys already name their viewer and
    // explore rails do not depend on one, so only home is dropped.
    void onProfileSwitch() { m_home.clear(); }
    // Everything here is worded in the language the app asked for.
    void onLanguageSwitch()
    {
        m_home.clear();
        m_details.clear();
        m_explore.clear();
    }

private:
    Cache m_home{homeEntries};
    Cache m_details{detailsEntries};
    Cache m_explore{exploreEntries};
};

// The process caches, created on first use. Tests install their own with setAppCache
// and pass nullptr to restore the default.
AppCache &appCache();
void setAppCache(AppCache *cache);

}

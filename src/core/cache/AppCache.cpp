/*
 * Answers the AppCache installed by pointer, which is not owned here, or else the process default.
 */
#include "AppCache.h"

#include "base/ProcessServices.h"

namespace zel {
namespace {

AppCache *g_installed = nullptr;

}

AppCache &appCache()
{
    if (g_installed)
        return *g_installed;
    return ProcessServices::get([] { return std::make_unique<AppCache>(); });
}

void setAppCache(AppCache *cache) { g_installed = cache; }

}

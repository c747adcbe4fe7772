#include "AppCache.h"

namespace zel {
namespace {

AppCache *g_installed = nullptr;

}

AppCache &appCache()
{
    static AppCache processCache;
    return g_installed ? *g_installed : processCache;
}

void setAppCache(AppCache *cache) { g_installed = cache; }

}

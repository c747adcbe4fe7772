#include "MutableRemoteCatalog.h"

namespace zel {
namespace {
MutableRemoteCatalog *g_override = nullptr;
}

MutableRemoteCatalog &demoRemoteCatalog()
{
    if (g_override)
        return *g_override;
    static MutableRemoteCatalog catalog;
    return catalog;
}

void setDemoRemoteCatalog(MutableRemoteCatalog *catalog) { g_override = catalog; }

}

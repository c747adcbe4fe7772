/*
 * Answers the process's catalogue version object: an installed override wins, otherwise
 * ProcessServices supplies the default, built on first use.
 */
#include "MutableRemoteCatalog.h"

#include "base/ProcessServices.h"

namespace zel {
namespace {
MutableRemoteCatalog *g_override = nullptr;
}

MutableRemoteCatalog &demoRemoteCatalog()
{
    if (g_override)
        return *g_override;
    return ProcessServices::get([] { return std::make_unique<MutableRemoteCatalog>(); });
}

void setDemoRemoteCatalog(MutableRemoteCatalog *catalog) { g_override = catalog; }

}

/*
 * Hands out the shell's sources: an installed set wins, and without one the set made through
 * ProcessServices is used.
 */
#include "AppShellSources.h"

#include "base/ProcessServices.h"

namespace zel {
namespace {

AppShellSources *g_shellSources = nullptr;

}

AppShellSources &appShellSources()
{
    if (g_shellSources)
        return *g_shellSources;
    return ProcessServices::get([] { return std::make_unique<AppShellSources>(); });
}

void setAppShellSources(AppShellSources *sources) { g_shellSources = sources; }

}

#include "AppShellSources.h"

namespace zel {
namespace {

AppShellSources *g_shellSources = nullptr;

}

AppShellSources &appShellSources()
{
    if (g_shellSources)
        return *g_shellSources;
    static AppShellSources sources;
    return sources;
}

void setAppShellSources(AppShellSources *sources) { g_shellSources = sources; }

}

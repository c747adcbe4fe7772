#pragma once

namespace zel {

struct AppShellSources;

// Hands the shell the mini player for its dock, whether a playback session is active and
// whether the full player shows an id. Needs the process player.
void plugPlayerIntoShell(AppShellSources &sources);

}

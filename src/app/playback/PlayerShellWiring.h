#pragma once

namespace zel {

struct AppShellSources;

// Hands the shell the player interface: the mini player for its dock, whether a session
// is active, the full player for its player layer and whether that is expanded, and
// what the expanded player writes into the location. Needs the process player.
void plugPlayerIntoShell(AppShellSources &sources);

}

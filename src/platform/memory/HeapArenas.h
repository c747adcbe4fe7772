#pragma once

namespace zel {

// Lets all threads share two heap arenas. By default the allocator gives a thread that
// allocates beside others an arena of its own, up to eight per core, and keeps each
// arena's pages and holes for the rest of the run. Each film starts the player's
// demuxer, decoder and output threads and the GL stack's threads again, and over an hour
// of films their arenas kept growing although what was alive did not.
// Called once at start, before other threads allocate.
void shareHeapArenas();

}

#pragma once

namespace zel {

// Hands the heap's free pages back to the system. The allocator keeps the space of
// large blocks it freed for later ones, so one very large answer would otherwise hold
// its peak for the rest of the session. Asked for after such a block was let go; the
// trim runs once the event loop is back (when whatever still held the block has let it
// go too), and several asks before then make one trim.
void releaseFreedHeapSoon();

}

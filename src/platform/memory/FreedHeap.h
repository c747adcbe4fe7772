#pragma once

namespace zel {

// Hands the free pages of every heap arena back to the system. The allocator keeps the
// space of large blocks it freed for later ones, and trims a thread's arena only from
// its top: one very large answer would otherwise hold its peak for the rest of the
// session, and each film would leave libmpv's demuxer, decoder and renderer buffers
// resident in the arenas of their threads, so that the process grew film by film.
// Asked for after such a block was let go; the trim runs once the event loop is back
// (when whatever still held the block has let it go too), and several asks before then
// make one trim.
void releaseFreedHeapSoon();

}

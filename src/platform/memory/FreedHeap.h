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

// From here on every block of 4 MB or more gets a mapping of its own, which goes back
// to the system the moment it is freed. By default the allocator raises that bound to
// the size of each such block freed, up to 32 MB, and from then on carves the
// window-sized buffers of the video renderer and the GL stack (made again for each
// film and each new size) out of the heap, where they leave holes the process keeps.
// Smaller blocks, such as a 1080p frame's upload buffer taken and freed every frame,
// stay in the heap, where the next one reuses them. Called once at start, before
// other threads allocate.
void mapLargeBlocksApart();

}

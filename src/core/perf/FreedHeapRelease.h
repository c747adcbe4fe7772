#pragma once

namespace zel {

// Gives the free pages of every heap arena back to the system. glibc keeps what a
// thread frees in that thread's arena, and trims an arena only from its top: each film
// leaves libmpv's demuxer, decoder and renderer buffers (and the GL stack's) freed but
// resident in the arenas of their threads, so that the process grows film by film.
// Called when a film's picture or its file is let go; it costs a few milliseconds.
void releaseFreedHeap();

}

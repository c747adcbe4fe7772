#include "FreedHeap.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zel {
namespace {

bool g_trimPending = false;

void releaseFreedHeapNow()
{
    g_trimPending = false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}

void releaseFreedHeapSoon()
{
    if (g_trimPending)
        return;
    if (!QCoreApplication::instance()) {
        releaseFreedHeapNow();
        return;
    }
    g_trimPending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), &releaseFreedHeapNow);
}

void mapLargeBlocksApart()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    // A fixed bound also fixes the trim threshold at its small default: the heap's top
    // would then go back to the system and be taken again with each decoded frame.
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
}

}

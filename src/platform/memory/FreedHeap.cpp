/*
 * Merges trim requests through one flag and a zero-delay timer.
 */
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
    // Cleared so that later requests can schedule another trim.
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
    // Without an application object the trim runs at once.
    if (!QCoreApplication::instance()) {
        releaseFreedHeapNow();
        return;
    }
    g_trimPending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), &releaseFreedHeapNow);
}

}

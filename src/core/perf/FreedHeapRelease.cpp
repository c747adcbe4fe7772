/*
 * Trims the allocator's heap on glibc and does nothing elsewhere.
 */
#include "FreedHeapRelease.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zel {

void releaseFreedHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}

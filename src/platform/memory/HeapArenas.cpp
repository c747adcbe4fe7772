#include "HeapArenas.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zel {

void shareHeapArenas()
{
#if defined(__GLIBC__)
    // The first is the one the UI thread starts with; the other threads take turns.
    mallopt(M_ARENA_MAX, 2);
#endif
}

}

/*
 * Shares one source, built on first use, whose insets stay zero.
 */
#include "SafeAreaInsetSource.h"

namespace zel {

SafeAreaInsetSource &safeAreaInsetSource()
{
    static ZeroSafeAreaInsetSource source;
    return source;
}

}

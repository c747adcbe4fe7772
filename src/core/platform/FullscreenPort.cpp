/*
 * Hands out one stateless port, built on first use, never null.
 */
#include "FullscreenPort.h"

namespace zel {

FullscreenPort *fullscreenPort()
{
    static NativeFullscreenPort port;
    return &port;
}

}

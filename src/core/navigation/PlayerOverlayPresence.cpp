/*
 * Hands out one process-wide flag that starts as false.
 */
#include "PlayerOverlayPresence.h"

#include "base/ProcessServices.h"

namespace zel {

ValueNotifier<bool> &playerOverlayOpen()
{
    return ProcessServices::get([] { return std::make_unique<ValueNotifier<bool>>(false); });
}

}

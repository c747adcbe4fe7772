#include "PlayerOverlayPresence.h"

namespace zel {

ValueNotifier<bool> &playerOverlayOpen()
{
    static ValueNotifier<bool> open(false);
    return open;
}

}

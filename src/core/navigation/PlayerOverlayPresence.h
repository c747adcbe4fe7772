#pragma once

#include "base/ChangeNotifier.h"

namespace zel {

// Whether the full player covers the pages. Back navigation holds still while it does
// (the player handles its own dismissal). The player overlay keeps it current.
ValueNotifier<bool> &playerOverlayOpen();

}

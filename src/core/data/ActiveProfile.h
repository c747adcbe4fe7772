#pragma once

#include "base/ChangeNotifier.h"

#include <QString>

namespace zel {

// The id of the viewer profile the user is watching as. Authenticated requests send it;
// an empty id sends none. It is not stored: every launch starts with "p1".
ValueNotifier<QString> &activeProfileId();

// Tests install their own notifier; nullptr restores the process one.
void setActiveProfileIdNotifier(ValueNotifier<QString> *notifier);

}

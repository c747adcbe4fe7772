#pragma once

#include <QString>

namespace zel {

class KeyValueStore;

// Copies what was kept on this device under one scope (the active profile id before a
// sign-in) to another (the signed-in user's id): the watch history, the play queue, the
// watch list and the likes. The source stays; the target's queue is replaced; lists
// gain only ids they lack. Nothing happens when the scopes are equal. A failure stops
// the copy where it is, quietly.
void migrateGuestData(KeyValueStore &preferences, const QString &fromScope, const QString &toScope);

}

#pragma once

namespace zel {

class KeyValueStore;

// Creates the process player on the libmpv engine, restores the active profile's saved
// queue and saves it again when the application quits. A player that cannot start is
// reported and leaves the rest of the application running.
void startPlayback(KeyValueStore &preferences);

}

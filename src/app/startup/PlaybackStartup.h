#pragma once

namespace zel {

class KeyValueStore;

// Chooses the libmpv engine and lets watch history find episodes of a series; nothing
// is created or loaded yet.
void preparePlayback();

// Creates the process player with its audio focus and restores the active profile's saved queue. A player
// that cannot start is reported and leaves the rest of the application running.
void startPlayback(KeyValueStore &preferences);

}

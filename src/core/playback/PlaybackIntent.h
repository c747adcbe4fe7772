#pragma once

namespace zel {

// What the user wants from playback, as opposed to what the engine is doing. Saved
// with the queue by name; the order is part of the format.
enum class PlaybackIntent { playing, userPaused, stopped };

}

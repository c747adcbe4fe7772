#pragma once

namespace zel {

// Creates the platform layers the application talks to, in the fixed order the host
// registers them: connectivity, the secure store, the preferences store and the link
// opener. The media session, analytics, the crash reporter, sign-in and the player's
// video output join at their places from their own modules; the package information
// is compiled in.
void registerPlatformLayers();

}

#pragma once

namespace zel {

class PlaybackManifestSource;
struct StartupSlots;

// Fills the start-up slot that builds the remote playback service: its manifests are
// forgotten at every auth event and profile change, the external player hand-off learns
// that it exists. Installs the profile-gated play as the pages' play entry.
void plugPlaybackService(StartupSlots &hooks);

// The playback service's manifests for the downloads; it fails while the service is
// absent (local mode).
PlaybackManifestSource &playbackServiceManifestSource();

}

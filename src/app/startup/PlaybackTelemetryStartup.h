#pragma once

namespace zel {

// What playback tells analytics and the crash reports.

// Each measured start (play tap to first audio) becomes a "playback_started" event.
void logPlaybackStartsToAnalytics();
// Every item the player starts sets the crash key "media_kind" to its kind.
void keepMediaKindCrashKey();
// The crash key "playback_phase" follows the player's phase.
void keepPlaybackPhaseCrashKey();

}

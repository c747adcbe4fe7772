#pragma once

#include "PlaybackError.h"

namespace zel {

// Turns an error text of the native player (libmpv, ffmpeg) into a code. The first
// matching rule wins: an HTTP status after "http" or "error", then time-outs, network
// failures, unsupported containers, decoder failures, else unknown.
PlaybackErrorCode classifyNativePlaybackError(const QString &text);

}

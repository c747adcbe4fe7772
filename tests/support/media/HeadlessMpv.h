#pragma once

#include "core/playback/engine/MpvEngine.h"

namespace zel::test {

// libmpv options for tests: no window, no sound card. The null audio output reports its
// buffer as latency, which shifts time-pos back while paused; a small buffer keeps that
// shift within a few milliseconds.
inline QList<MpvEngine::Option> headlessMpvOptions()
{
    return {{"vo", "null"}, {"ao", "null"}, {"ao-null-buffer", "0.02"}};
}

}

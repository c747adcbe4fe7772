/*
 * Hands out the process's audio session, preferring an installed override, which is borrowed and
 * must outlive its use here.
 */
#include "AudioSession.h"

#include "base/ProcessServices.h"

namespace zel {
namespace {

AudioSession *g_audioSessionOverride = nullptr;

}

AudioSession &appAudioSession()
{
    if (g_audioSessionOverride)
        return *g_audioSessionOverride;
    return ProcessServices::get([] { return std::make_unique<AudioSession>(); });
}

void setAppAudioSession(AudioSession *session) { g_audioSessionOverride = session; }

}

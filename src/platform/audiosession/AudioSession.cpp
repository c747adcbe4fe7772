#include "AudioSession.h"

namespace zel {
namespace {

AudioSession *g_audioSessionOverride = nullptr;

}

AudioSession &appAudioSession()
{
    if (g_audioSessionOverride)
        return *g_audioSessionOverride;
    static auto *session = new AudioSession; // lives as long as the process
    return *session;
}

void setAppAudioSession(AudioSession *session) { g_audioSessionOverride = session; }

}

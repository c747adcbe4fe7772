#pragma once

#include "core/playback/PlaybackPhase.h"

#include <functional>

class QObject;

namespace zel {

// What the play funnel needs of the playback controller: its current phase, and a call
// after every change of its state.
class PlaybackPhaseSource {
public:
    virtual ~PlaybackPhaseSource() = default;
    virtual PlaybackPhase playbackPhase() const = 0;
    // Calls the listener after each change, for as long as the context object lives.
    virtual void listen(QObject *context, std::function<void()> listener) = 0;
};

}

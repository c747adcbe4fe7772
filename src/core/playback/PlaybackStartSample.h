#pragma once

#include "core/models/MediaItem.h"

#include <QString>
#include <chrono>

namespace zel {

// One measured start of playback: the time from the user's play tap to the first real
// audio progress of that request.
struct PlaybackStartSample {
    MediaItem item;
    std::chrono::microseconds elapsed{0};
    bool cold = false; // the first sample of the process

    // "PlaybackStartSample(<item id>, <whole ms> ms, cold: <true|false>)".
    QString toString() const
    {
        return QStringLiteral("PlaybackStartSample(%1, %2 ms, cold: %3)")
            .arg(item.id())
            .arg(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count())
            .arg(cold ? QStringLiteral("true") : QStringLiteral("false"));
    }
};

}

#pragma once

#include "core/models/MediaKind.h"

#include <QHash>

namespace zel {

// The playback speed the user chose for each kind of item, for as long as the app runs:
// a podcast heard at 1.5x leaves the next podcast at 1.5x, while a song, a film or an
// episode plays at its own kind's speed (normal until the user changes it there).
class PlaybackSpeedMemory {
public:
    static constexpr double normalSpeed = 1.0;

    void remember(MediaKind kind, double rate) { m_rates.insert(int(kind), rate); }
    double speedFor(MediaKind kind) const { return m_rates.value(int(kind), normalSpeed); }

private:
    QHash<int, double> m_rates;
};

}

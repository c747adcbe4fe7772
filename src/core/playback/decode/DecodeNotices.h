#pragma once

#include "core/playback/data/PlaybackVariant.h"

#include <QString>
#include <optional>

namespace zel {

// Shown for 10 s after the player switched an item to a lighter variant on its own
// because decoding could not keep up; offers to undo the switch.
struct DecodeStepDownNotice {
    QString itemId;
    PlaybackVariant from;
    PlaybackVariant to;
    std::optional<QString> decodeClassKey; // of `from`

    friend bool operator==(const DecodeStepDownNotice &, const DecodeStepDownNotice &) = default;
};

// Shown while decoding cannot keep up and no automatic switch was made; offers the
// lighter variant when there is one, and another player.
struct DecodeStruggleNotice {
    QString itemId;
    std::optional<PlaybackVariant> lighter;

    friend bool operator==(const DecodeStruggleNotice &, const DecodeStruggleNotice &) = default;
};

}

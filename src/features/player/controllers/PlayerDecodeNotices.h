#pragma once

#include "base/ChangeNotifier.h"
#include "core/models/MediaItem.h"

#include <optional>

namespace zel {

// The player's view of decode health: the automatic step-down to a lighter quality and
// the struggle of a device that cannot decode the video smoothly, with what the user may
// do about each. The playback controller holds them; an adapter over it supplies this.
class PlayerDecodeNotices : public ChangeNotifier {
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    // The quality playback stepped down to ("hd"), while that notice stands.
    virtual std::optional<QString> stepDownQuality() const = 0;
    virtual void undoStepDown() = 0;
    virtual void dismissStepDown() = 0;

    // The item that plays poorly, while that notice stands.
    virtual std::optional<MediaItem> struggleItem() const = 0;
    // Whether a lighter variant is there to try.
    virtual bool canTryLowerQuality() const = 0;
    virtual void tryLowerQuality() = 0;
    virtual void dismissStruggle() = 0;
};

}

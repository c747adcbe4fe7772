#pragma once

#include "core/settings/SettingsEnums.h"

namespace zel {

// What the user wants from playback, as opposed to what the engine is doing. Saved
// with the queue by name; the order is part of the format.
enum class PlaybackIntent { playing, userPaused, stopped };

template<>
struct EnumNames<PlaybackIntent> {
    static constexpr std::array<QStringView, 3> names{u"playing", u"userPaused", u"stopped"};
};

}

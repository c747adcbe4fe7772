#pragma once

#include "core/playback/data/PlaybackVariant.h"

#include <QString>
#include <optional>

namespace zel {

struct AppLocalizations;

// The short codec text shown after a decode error: "H.264", "HEVC", "VP9", "AV1",
// "MPEG-4" or the codec upper-cased, with the bit depth when above 8 ("HEVC 10-bit",
// in Persian "HEVC ۱۰ بیتی"). Nothing without a codec.
std::optional<QString> videoCodecLabel(const PlaybackVariant &variant, const AppLocalizations &l10n);

}

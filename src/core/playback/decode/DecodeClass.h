#pragma once

#include "core/playback/data/PlaybackVariant.h"

#include <QString>
#include <optional>

namespace zel {

// The size class of a variant: "sd", "hd", "fhd" or "uhd" by its height, else by its
// width, else its quality text when that is one of the first three; "u" when unknown.
QString sizeClassOf(const PlaybackVariant &variant);

// What decoding a variant takes, as one key: codec, bit depth ("u" when unknown) and
// size class, for example "hevc:10:uhd". Nothing without a codec.
std::optional<QString> decodeClassKeyOf(const PlaybackVariant &variant);

}

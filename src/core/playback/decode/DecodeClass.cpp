/*
 * Sorts variants into coarse size classes and joins codec, bit depth and size class into the text
 * key under which decode struggles are remembered, looked up and forgotten.
 */
#include "DecodeClass.h"

namespace zel {
namespace {

using namespace Qt::StringLiterals;

struct SizeStep {
    int maxHeight = 0;
    int maxWidth = 0;
    QLatin1StringView name;
};

// Up to each bound, in order; above the last is "uhd".
constexpr SizeStep sizeSteps[]{
    {576, 1024, "sd"_L1},
    {720, 1280, "hd"_L1},
    {1080, 1920, "fhd"_L1},
};

}

QString sizeClassOf(const PlaybackVariant &variant)
{
    // A known height decides alone: 1280x544 is "sd" because 544 is within 576, although its width
    // would give "hd".
    if (variant.height) {
        for (const SizeStep &step : sizeSteps) {
            if (*variant.height <= step.maxHeight)
                return step.name;
        }
        return QStringLiteral("uhd");
    }
    if (variant.width) {
        for (const SizeStep &step : sizeSteps) {
            if (*variant.width <= step.maxWidth)
                return step.name;
        }
        return QStringLiteral("uhd");
    }
    // Only the three table names match here, so a quality text of "uhd" without dimensions gives
    // "u".
    for (const SizeStep &step : sizeSteps) {
        if (variant.quality == step.name)
            return step.name;
    }
    return QStringLiteral("u");
}

std::optional<QString> decodeClassKeyOf(const PlaybackVariant &variant)
{
    if (!variant.videoCodec)
        return std::nullopt;
    const QString depth = variant.videoBitDepth ? QString::number(*variant.videoBitDepth) : QStringLiteral("u");
    return *variant.videoCodec + u':' + depth + u':' + sizeClassOf(variant);
}

}

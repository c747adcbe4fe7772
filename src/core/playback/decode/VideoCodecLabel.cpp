/*
 * Builds the codec text from a variant's codec name and bit depth, with digits and suffix in the
 * interface language.
 */
#include "VideoCodecLabel.h"

#include "core/l10n/NumberFormatting.h"
#include "l10n/AppLocalizations.h"

namespace zel {
namespace {

using namespace Qt::StringLiterals;

struct CodecLabel {
    QLatin1StringView codec;
    QLatin1StringView label;
};

constexpr CodecLabel codecLabels[]{
    {"h264"_L1, "H.264"_L1}, {"hevc"_L1, "HEVC"_L1},     {"vp9"_L1, "VP9"_L1},
    {"av1"_L1, "AV1"_L1},    {"mpeg4"_L1, "MPEG-4"_L1},
};

constexpr int plainBitDepth = 8;

}

std::optional<QString> videoCodecLabel(const PlaybackVariant &variant, const AppLocalizations &l10n)
{
    if (!variant.videoCodec)
        return std::nullopt;
    // Only the fallback: "h264" becomes "H264" here and "H.264" through the table, while "vp8" has
    // no entry and stays "VP8". The table match is case-sensitive.
    QString label = variant.videoCodec->toUpper();
    for (const CodecLabel &known : codecLabels) {
        if (*variant.videoCodec == known.codec)
            label = known.label;
    }
    // An unknown depth is treated like 8 bits and adds no suffix.
    if (!variant.videoBitDepth || *variant.videoBitDepth <= plainBitDepth)
        return label;
    const QString digits = localizeDigits(QString::number(*variant.videoBitDepth), l10n);
    const QString suffix = l10n.isPersian() ? QStringLiteral(" بیتی") : QStringLiteral("-bit");
    return label + u' ' + digits + suffix;
}

}

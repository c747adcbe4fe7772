/*
 * Turns the JSON objects of a manifest into stream, subtitle and download values. Each tryFromJson
 * reads the URL first and gives up without one; the remaining fields pass through small readers
 * that turn a missing or mistyped value into an empty text or nullopt. A download's size is the
 * exception: a bad one discards the entry.
 */
#include "PlaybackVariant.h"

#include "core/models/JsonFields.h"

#include <cmath>
#include <limits>

namespace zel {
namespace {

using namespace Qt::StringLiterals;

// A non-empty text that parses as a URL.
std::optional<QUrl> urlOf(const QJsonValue &value)
{
    const QString text = value.toString();
    // A value that is not a string also reads as empty, so this one test covers a missing, null or
    // mistyped URL.
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString textOrEmpty(const QJsonValue &value) { return value.isString() ? value.toString() : QString(); }

// A positive whole number (1920 or 1920.0; not 1920.5, 0 or -1).
std::optional<int> positiveWhole(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Written as a negated comparison so that NaN fails too. The upper bound must be tested before
    // the cast, because converting an out-of-range double to int is undefined.
    if (!(number > 0) || number != std::floor(number) || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<int> roundedNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Halves round away from zero, so 127.5 becomes 128. The range is tested on the rounded
    // number, the one that is cast; zero and negative values pass.
    const double rounded = std::round(value.toDouble());
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(rounded);
}

std::optional<QString> codecName(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // Trimming comes before the empty test so that a blank name counts as absent; " HEVC " becomes
    // "hevc".
    const QString name = value.toString().trimmed().toLower();
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

// The first of the keys that is present and not null, as text; the empty text when it
// is of another type or when neither is present.
QString firstTextOf(const QJsonObject &json, QLatin1StringView first, QLatin1StringView second)
{
    const QJsonValue value = json.value(first);
    // Only an absent or null first key gives way to the second: a "quality" of 5 beside a "label"
    // of "hd" yields the empty text, not "hd".
    return textOrEmpty(value.isUndefined() || value.isNull() ? json.value(second) : value);
}

}

std::optional<PlaybackVariant> PlaybackVariant::tryFromJson(const QJsonObject &json)
{
    const auto url = urlOf(json.value("url"_L1));
    if (!url)
        return std::nullopt;
    return PlaybackVariant{
        .url = *url,
        .quality = firstTextOf(json, "quality"_L1, "label"_L1),
        .mimeType = textOrEmpty(json.value("mime_type"_L1)),
        .width = positiveWhole(json.value("width"_L1)),
        .height = positiveWhole(json.value("height"_L1)),
        .bitrateKbps = roundedNumber(json.value("bitrate_kbps"_L1)),
        .videoCodec = codecName(json.value("video_codec"_L1)),
        .videoBitDepth = positiveWhole(json.value("video_bit_depth"_L1)),
    };
}

std::optional<ManifestSubtitle> ManifestSubtitle::tryFromJson(const QJsonObject &json)
{
    const auto url = urlOf(json.value("url"_L1));
    if (!url)
        return std::nullopt;
    return ManifestSubtitle{*url, textOrEmpty(json.value("language"_L1)), textOrEmpty(json.value("format"_L1))};
}

std::optional<ManifestDownloadQuality> ManifestDownloadQuality::tryFromJson(const QJsonObject &json)
{
    const auto url = urlOf(json.value("url"_L1));
    if (!url)
        return std::nullopt;
    // Catching here confines a bad size to this one entry; the caller sees nullopt instead of an
    // exception.
    try {
        return ManifestDownloadQuality{*url, textOrEmpty(json.value("quality"_L1)),
                                       json::optionalInteger(json, "size_bytes"_L1)};
    } catch (const FormatException &) {
        return std::nullopt;
    }
}

}

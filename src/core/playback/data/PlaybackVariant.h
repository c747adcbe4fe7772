#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace zel {

// One stream of a playback manifest. The qualities the choice rules understand are
// "sd", "hd" and "fhd"; a variant of any other quality is never chosen.
struct PlaybackVariant {
    QUrl url;
    QString quality;
    QString mimeType;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> bitrateKbps;
    std::optional<QString> videoCodec; // trimmed, lower-case
    std::optional<int> videoBitDepth;

    // Nothing when the variant is unusable (no URL). A field of the wrong type reads as
    // absent: "quality" (else "label") and "mime_type" as the empty text; "width",
    // "height" and "video_bit_depth" must be positive whole numbers; "bitrate_kbps" is
    // any number, rounded.
    static std::optional<PlaybackVariant> tryFromJson(const QJsonObject &json);

    friend bool operator==(const PlaybackVariant &, const PlaybackVariant &) = default;
};

// A subtitle file of a manifest.
struct ManifestSubtitle {
    QUrl url;
    QString language;
    QString format;

    // Nothing without a usable URL; language and format of the wrong type read as empty.
    static std::optional<ManifestSubtitle> tryFromJson(const QJsonObject &json);

    friend bool operator==(const ManifestSubtitle &, const ManifestSubtitle &) = default;
};

// A downloadable file of a manifest.
struct ManifestDownloadQuality {
    QUrl url;
    QString quality;
    std::optional<qint64> sizeBytes;

    // Nothing without a usable URL, or with a "size_bytes" that is not a whole number.
    static std::optional<ManifestDownloadQuality> tryFromJson(const QJsonObject &json);

    friend bool operator==(const ManifestDownloadQuality &, const ManifestDownloadQuality &) = default;
};

}

#pragma once

#include "core/settings/SettingsEnums.h"
#include "PlaybackVariant.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <chrono>
#include <optional>

namespace zel {

class DecodeCapability;

// The text a manifest uses for a quality: "sd", "hd", "fhd".
QString wireValue(StreamQuality quality);

// What the service hands out before an item streams: the stream variants in several
// qualities, the subtitle files, the downloadable files, a resume position and the time
// at which its signed URLs stop working. An immutable value; the choice rules below are
// pure apart from reading the app clock, the network type and the decode capability.
class PlaybackManifest {
public:
    PlaybackManifest(QList<PlaybackVariant> variants, QList<ManifestSubtitle> subtitles,
                     QList<ManifestDownloadQuality> downloadQualities, bool downloadable,
                     std::optional<std::chrono::milliseconds> resumeFrom, std::optional<QDateTime> expiresAt);

    // Reads the "data" object of a manifest response. A list element that is not an
    // object or is unusable is dropped on its own; a value of the wrong type where a
    // list, the "download" qualities, "downloadable", "resume_from_ms" or "expires_at"
    // is read fails the whole manifest with FormatException. An "expires_at" that is not
    // an ISO-8601 date-time reads as no expiry.
    static PlaybackManifest fromJson(const QJsonObject &data);

    const QList<PlaybackVariant> &variants() const { return m_variants; }
    const QList<ManifestSubtitle> &subtitles() const { return m_subtitles; }
    const QList<ManifestDownloadQuality> &downloadQualities() const { return m_downloadQualities; }
    bool downloadable() const { return m_downloadable; }
    const std::optional<std::chrono::milliseconds> &resumeFrom() const { return m_resumeFrom; }
    const std::optional<QDateTime> &expiresAt() const { return m_expiresAt; }

    // Audio-only: every variant is audio; without variants, every download is an audio
    // file. A manifest with neither is not audio.
    bool isAudio() const;

    // The variant to stream. Audio: on a cellular network (preferCellularAudio) the
    // first 128 kbps variant when there is one; otherwise the best quality available,
    // whatever was wanted. Video: the wanted quality, else the nearest fallback (sd and
    // hd fall back upward first), among the variants the device decode capability does
    // not avoid; failing that, among all variants.
    std::optional<PlaybackVariant> bestFor(StreamQuality wanted, bool preferCellularAudio = false) const;
    // The next lighter variant (fhd, hd, sd) with another URL that the capability does
    // not avoid; nothing below sd or for a quality outside the three.
    std::optional<PlaybackVariant> lighterThan(const PlaybackVariant &current,
                                               const DecodeCapability &capability) const;
    // The file to download: the wanted quality (fhd for audio), then fhd, hd, sd.
    std::optional<ManifestDownloadQuality> bestDownloadFor(StreamQuality wanted) const;
    // The quality menu: the first variant of each quality label, in manifest order.
    QList<PlaybackVariant> distinctVariants() const;
    // Stale from (expiry - grace) on; a manifest without expiry never is.
    bool isStale(std::chrono::seconds grace = std::chrono::seconds(30)) const;
    PlaybackManifest withExpiresAt(const QDateTime &expiresAt) const;

    friend bool operator==(const PlaybackManifest &, const PlaybackManifest &) = default;

private:
    QList<PlaybackVariant> m_variants;
    QList<ManifestSubtitle> m_subtitles;
    QList<ManifestDownloadQuality> m_downloadQualities;
    bool m_downloadable = false;
    std::optional<std::chrono::milliseconds> m_resumeFrom;
    std::optional<QDateTime> m_expiresAt;
};

// Where to start an item of the given duration: nothing for no, a non-positive or a
// nearly finished (98 % or more) resume position, or for a non-positive duration;
// otherwise the position clamped to the duration.
std::optional<std::chrono::microseconds> clampResumePosition(std::optional<std::chrono::microseconds> resume,
                                                             std::chrono::microseconds duration);

// Whether audio should take its cellular variant: exactly when the network type is
// known to be cellular.
bool preferCellularAudio();

}
